/*
 * Lets a designed panel be shown as a modal dialog. TKxPanelForm owns a TKxPanelDialog and moves
 * the panel into its layout. On each ShowModal it applies the FormConfig window settings and
 * copies the kept handlers into the dialog before exec. The dialog turns window, show, hide, close
 * and resize events into those handlers. It routes keys either through an application-wide event
 * filter when KeyPreview is on or through its own key events when it is off.
 */
#include "framework/uPanelForm.h"

#include "components/Application.h"
#include "components/KxCustomEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void run(const TPanelFormHandlers::TNotifyEvent& handler) {
    if (handler)
        TApplication::Guard(handler);
}

} // namespace

TKxDesignPanel::TKxDesignPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

TKxPanelDialog::TKxPanelDialog() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The filter sees the events of every object in the application; eventFilter acts only on keys
    // for the focused control inside this dialog.
    qApp->installEventFilter(this);
}

TKxPanelDialog::~TKxPanelDialog() {
    run(Handlers.OnDestroy);
}

bool TKxPanelDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        run(Handlers.OnActivate);
    else if (event->type() == QEvent::WindowDeactivate)
        run(Handlers.OnDeactivate);
    return QDialog::event(event);
}

void TKxPanelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows and hides come from the window system, such as restoring a minimized
    // window, so OnShow fires only when the program shows the dialog.
    if (!event->spontaneous())
        run(Handlers.OnShow);
}

void TKxPanelDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        run(Handlers.OnHide);
}

void TKxPanelDialog::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    if (Handlers.OnCloseQuery)
        TApplication::Guard([&] { Handlers.OnCloseQuery(canClose); });
    // OnCloseQuery can clear canClose; the ignored event keeps the dialog open, and OnClose does
    // not run.
    if (!canClose) {
        event->ignore();
        return;
    }
    run(Handlers.OnClose);
    QDialog::closeEvent(event);
}

void TKxPanelDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    run(Handlers.OnResize);
}

bool TKxPanelDialog::keyHandlers(QKeyEvent& event) {
    bool swallowed = false;
    TApplication::Guard([&] {
        int key = event.key();
        if (event.type() == QEvent::KeyRelease) {
            if (OnKeyUp)
                OnKeyUp(key, event.modifiers());
            // OnKeyUp swallows the key by setting it to 0.
            swallowed = key == 0;
            return;
        }
        if (OnKeyDown)
            OnKeyDown(key, event.modifiers());
        QChar typed = TypedChar(event);
        if (OnKeyPress && !typed.isNull()) {
            OnKeyPress(typed);
            // OnKeyPress swallows the character by setting it to null; a key that OnKeyDown set to
            // 0 is swallowed too, on the next line.
            swallowed = typed.isNull();
        }
        swallowed = swallowed || key == 0;
    });
    return swallowed;
}

bool TKxPanelDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!KeyPreview || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target != QApplication::focusWidget() || !isAncestorOf(target))
        return false;
    // Returning true stops the key before it reaches the focused control.
    return keyHandlers(*static_cast<QKeyEvent*>(event));
}

void TKxPanelDialog::keyPressEvent(QKeyEvent* event) {
    // With KeyPreview on, the filter has already run the handlers, so they run here only when it
    // is off, for keys that reach the dialog itself.
    if (!KeyPreview && keyHandlers(*event))
        return;
    QDialog::keyPressEvent(event);
}

void TKxPanelDialog::keyReleaseEvent(QKeyEvent* event) {
    if (!KeyPreview && keyHandlers(*event))
        return;
    QDialog::keyReleaseEvent(event);
}

TKxPanelForm::TKxPanelForm(QObject* owner) : QObject(owner), m_form(new TKxPanelDialog) {
    connect(this, &QObject::objectNameChanged, this, &TKxPanelForm::renamePanel);
}

TKxPanelForm::~TKxPanelForm() {
    m_destroying = true;
    // The flag stops the panel's destroyed handler from scheduling the deletion of an object that
    // is already being destroyed.
    delete m_form; // and the panel in it
}

void TKxPanelForm::SetPanel(TKxDesignPanel* panel) {
    m_panel = panel;
    if (!panel)
        return;
    renamePanel();
    // A panel 0 pixels wide, with FormWidth 400 and FormHeight 300, gives a 400 by 300 dialog.
    const QSize client = panel->width() >= 1 ? panel->size() : QSize(m_formWidth, m_formHeight);
    // Adding the panel to the layout makes the dialog its parent.
    m_form->layout()->addWidget(panel);
    m_form->resize(client);
    // Later, once the panel has left the dialog it is being taken out of.
    connect(panel, &QObject::destroyed, this, [this] {
        if (!m_destroying)
            deleteLater();
    });
}

void TKxPanelForm::renamePanel() {
    if (m_panel)
        m_panel->setObjectName(objectName() + QStringLiteral("_Panel"));
}

void TKxPanelForm::applyConfig() {
    m_form->setWindowTitle(m_config.Caption);
    // AlphaBlendValue maps 0..255 onto opacity: 255 gives 1.0, and 128 gives about 0.5.
    m_form->setWindowOpacity(m_config.AlphaBlend ? m_config.AlphaBlendValue / 255.0 : 1.0);

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (m_config.BorderStyle == TFormBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::WindowTitleHint;
        if (m_config.BorderIcons & TBorderIcon::biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // A dialog border has no minimize or maximize button.
        if (m_config.BorderStyle != TFormBorderStyle::bsDialog) {
            if (m_config.BorderIcons & TBorderIcon::biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_config.BorderIcons & TBorderIcon::biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (m_config.BorderIcons & TBorderIcon::biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (m_config.FormStyle == TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    m_form->setWindowFlags(flags);

    if (m_config.BorderStyle == TFormBorderStyle::bsSizeable) {
        m_form->setMinimumSize(0, 0);
        m_form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Every style except bsSizeable fixes the dialog at its current size.
        m_form->setFixedSize(m_form->size());
    }

    if (m_config.Position == TPosition::poScreenCenter) {
        const QScreen* screen = m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
        QRect frame = m_form->frameGeometry();
        // The frame geometry includes the title bar, so the whole window is centred on the
        // screen's available area.
        frame.moveCenter(screen->availableGeometry().center());
        m_form->move(frame.topLeft());
    }
}

int TKxPanelForm::ShowModal() {
    applyConfig();
    // Copied on every call, so handlers changed through Handlers() after an earlier show take
    // effect at the next ShowModal.
    m_form->Handlers = m_handlers;
    return m_form->exec();
}
