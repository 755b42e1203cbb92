/*
 * Implements the screen base: construction builds the maintenance button and its menu, installs an
 * application-wide key filter and shows the busy cursor. Showing a non-modal screen while an MDI
 * area is set wraps it in a fixed-size TMdiSubWindow centred in that area. Each non-spontaneous
 * show runs FormShow, which releases the cursor, clears unbound fields, assigns authorized
 * branches and restacks the minimized bars, except a show that follows Restaurar. Minimizing an
 * MDI child goes from TMdiSubWindow's changeEvent to Minimizar, which hides the sub-window behind
 * a bar. Maintenance entries open dialogs by class name through DialogRegistry, some limited to
 * one live instance through a shared hash.
 */
#include "framework/UFMdiChild.h"

#include "components/Application.h"
#include "components/FieldDataLink.h"
#include "components/KxCustomEdit.h"
#include "components/StandardImages.h"
#include "components/Tag.h"
#include "components/uKxComboBox.h"
#include "components/uKxDBFilialEdit.h"
#include "components/uKxImageList.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "framework/DialogRegistry.h"
#include "framework/FFormJanelaMinimizada.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Shared by all screens; as a QPointer it reads null once the area is destroyed, and setVisible
// then falls back to a plain dialog.
QPointer<QMdiArea> g_mdiArea;

// The dialogs the menu opens only once at a time.
QHash<QString, QPointer<TfMdiChild>>& openDialogs() {
    // Keyed by dialog class name; a QPointer value turns null when its dialog is freed, so value()
    // then yields null and the dialog may open again.
    static QHash<QString, QPointer<TfMdiChild>> open;
    return open;
}

const QString kSupportUser = QStringLiteral("ZUROVI");

// The screen cursor: the hourglass while a screen is being built.
void setBusyCursor(bool busy) {
    // Busy swaps the top override cursor instead of pushing another, so nesting does not grow.
    if (busy) {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Pops every override cursor, including ones pushed elsewhere, so the normal cursor returns
    // whatever the depth.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// An MDI sub-window whose minimize button hides its screen behind a bar and
// whose caption icon is the screen's maintenance button.
class TMdiSubWindow : public QMdiSubWindow {
public:
    explicit TMdiSubWindow(TfMdiChild* screen) : m_screen(screen) {
        // The hint set leaves out the maximize button, since the screen keeps a fixed size.
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // The caption icon copies the maintenance button's image because clicks on it stand in for
        // that button.
        setWindowIcon(screen->cpbLogSis->icon());
    }

    // The caption icon's square at the caption's left.
    QRect captionButton() const {
        // The icon square is as wide as the title bar is high in the current style.
        const int side = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        return QRect(0, 0, side, side);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press inside the icon square opens the menu; any other press keeps the
        // standard sub-window behaviour.
        if (m_screen && event->button() == Qt::LeftButton && captionButton().contains(event->pos())) {
            m_screen->cpbLogSis->click();
            return;
        }
        QMdiSubWindow::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (m_screen && captionButton().contains(event->pos()))
            return; // not the standard close on a double click of the icon
        QMdiSubWindow::mouseDoubleClickEvent(event);
    }

    void changeEvent(QEvent* event) override {
        // m_screen is a QPointer, so once the screen is gone minimizing falls back to the standard
        // behaviour.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && m_screen) {
            // Undo the standard minimize; the screen minimizes its own way
            // once the minimize request (which shows the window again) is over.
            overrideWindowState(static_cast<QWindowStateChangeEvent*>(event)->oldState());
            QMetaObject::invokeMethod(m_screen, &TfMdiChild::Minimizar, Qt::QueuedConnection);
            return;
        }
        QMdiSubWindow::changeEvent(event);
    }

private:
    QPointer<TfMdiChild> m_screen;
};

// The nearest screen a control belongs to.
const TfMdiChild* screenOf(const QObject* object) {
    // Starts from the parent, so a screen gets its enclosing screen rather than itself; nullptr
    // when no ancestor is a TfMdiChild.
    for (const QObject* o = object->parent(); o; o = o->parent())
        if (const auto* screen = qobject_cast<const TfMdiChild*>(o))
            return screen;
    return nullptr;
}

// Line edits inside spin boxes (date and currency edits) and combo boxes
// are parts of those controls.
bool partOfAnotherControl(const QWidget* w) {
    const QObject* parent = w->parent();
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

bool boundToField(const QWidget* w) {
    // A control counts as bound when a TFieldDataLink is its direct child; bound controls keep
    // their data when fields are cleared.
    return w->findChild<TFieldDataLink*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool isMemo(const QWidget* w) {
    // Plain and rich text edits count as memos, but a QTextBrowser does not.
    return qobject_cast<const QPlainTextEdit*>(w) ||
           (qobject_cast<const QTextEdit*>(w) && !qobject_cast<const QTextBrowser*>(w));
}

// The grid a focused control belongs to (the grid itself, or its cell editor).
QTableView* gridOf(QWidget* w, const QWidget* screen) {
    // Walks up from the focused widget and stops at the screen, so a grid outside it is never
    // returned; a null start gives nullptr.
    for (; w && w != screen; w = w->parentWidget())
        if (auto* grid = qobject_cast<QTableView*>(w))
            return grid;
    return nullptr;
}

// Moves to the next visible column of the same row: current column 2 with 3 hidden and 4 visible
// selects 4; on the last visible column or with no current cell nothing changes.
void selectNextColumn(QTableView& grid) {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return;
    for (int column = current.column() + 1; column < grid.model()->columnCount(); ++column)
        if (!grid.isColumnHidden(column)) {
            grid.setCurrentIndex(current.sibling(current.row(), column));
            return;
        }
}

} // namespace

TfMdiChild::TfMdiChild(QWidget* owner, const QString& caminhoTela)
    : QDialog(owner)
    , ilLogSis(new TKxImageList(this))
    , cpbLogSis(new QToolButton(this))
    , pmMenu(new QMenu(this))
    , m_caminhoTela(caminhoTela) {
    setObjectName(QStringLiteral("fMdiChild"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // Every screen starts with a minimize button; ShowModal removes it for dialogs.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    ilLogSis->setObjectName(QStringLiteral("ilLogSis"));
    // The image list holds one image, index 0, which becomes the button's icon below.
    TKxImageItem& glyph = ilLogSis->Add();
    glyph.SetImage(StandardImages::Image(QStringLiteral("LOG")));
    cpbLogSis->setObjectName(QStringLiteral("cpbLogSis"));
    cpbLogSis->setIcon(QIcon(QPixmap::fromImage(ilLogSis->Images(0).Image())));
    cpbLogSis->setAutoRaise(true);
    cpbLogSis->setFocusPolicy(Qt::NoFocus);
    cpbLogSis->setToolTip(QStringLiteral("Manutenção da tela"));
    cpbLogSis->setFixedSize(20, 20);
    connect(cpbLogSis, &QToolButton::clicked, this, &TfMdiChild::cpbLogSisClick);
    buildMenu();

    // Key preview: the screen sees every key of its controls first.
    qApp->installEventFilter(this);

    // FormCreate
    setBusyCursor(true);
    m_modal = false;
}

TfMdiChild::~TfMdiChild() {
    // A screen never shown still holds the busy cursor from construction, so it is released here;
    // a shown one released it in FormShow.
    if (!m_shown)
        setBusyCursor(false);
}

void TfMdiChild::buildMenu() {
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    const auto entry = [this](QMenu* menu, const char* name, const QString& text,
                              void (TfMdiChild::*handler)()) {
        // The action carries an object name for lookup, and its handler is a member pointer called
        // on this screen inside TApplication::Guard.
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { TApplication::Guard([&] { (this->*handler)(); }); });
        return action;
    };
    Log1 = entry(pmMenu, "Log1", QStringLiteral("Log de Alterações"), &TfMdiChild::Log1Click);
    mmParametro =
        entry(pmMenu, "mmParametro", QStringLiteral("Parâmetros da Tela"), &TfMdiChild::mmParametroClick);
    mmCriarRedmine = entry(pmMenu, "mmCriarRedmine", QStringLiteral("Criar Tarefa Redmine"),
                           &TfMdiChild::mmCriarRedmineClick);
    GerenciadordeRelatrios1 =
        entry(pmMenu, "GerenciadordeRelatrios1", QStringLiteral("Gerenciador de Relatórios"),
              &TfMdiChild::GerenciadordeRelatrios1Click);
    // The submenu's own action is what cpbLogSisClick hides or shows for the whole Ticket group.
    mmTicket = pmMenu->addMenu(QStringLiteral("Ticket"));
    mmTicket->setObjectName(QStringLiteral("mmTicket"));
    Criar1 = entry(mmTicket, "Criar1", QStringLiteral("Criar"), &TfMdiChild::Criar1Click);
    Consultar1 = entry(mmTicket, "Consultar1", QStringLiteral("Consultar"), &TfMdiChild::Consultar1Click);
}

void TfMdiChild::SetMdiArea(QMdiArea* area) {
    g_mdiArea = area;
}

QMdiArea* TfMdiChild::MdiArea() {
    return g_mdiArea;
}

void TfMdiChild::EmpilharMinimizadas() {
    if (!g_mdiArea)
        return;
    int placed = 0;
    const QList<QMdiSubWindow*> windows = g_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow* window : windows) {
        // Walks sub-windows bottom to top and places each visible one tagged BarraMinimizada one
        // bar height below the previous, 1 pixel in: with bars 24 high the third goes to y =
        // 2*24+1 = 49.
        if (window->isHidden() || Tag(window->widget()) != Tags::BarraMinimizada)
            continue;
        window->move(1, placed * window->height() + 1);
        ++placed;
    }
}

void TfMdiChild::setVisible(bool visible) {
    // Only a non-modal screen not yet in a sub-window goes into the MDI area; hiding, dialogs,
    // later shows and the no-area case take the normal path.
    if (visible && !m_modal && !m_subWindow && g_mdiArea) {
        placeInMdiArea();
        return;
    }
    QDialog::setVisible(visible);
}

void TfMdiChild::placeInMdiArea() {
    // An explicit resize before showing wins over the size hint, so a screen resized to 600 x 400
    // keeps that size.
    const QSize size = testAttribute(Qt::WA_Resized) ? this->size() : sizeHint();
    auto* window = new TMdiSubWindow(this);
    m_subWindow = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWidget(this);
    g_mdiArea->addSubWindow(window);
    cpbLogSis->hide(); // the caption icon takes its place
    // The screen keeps its designed size: a single border, not resizable.
    window->setFixedSize(size + (window->size() - window->contentsRect().size()));
    const QSize room = g_mdiArea->viewport()->size();
    // Centred in the viewport and clamped at 0: with the area 800 wide and the window 1000, x is
    // 0, so its top-left stays reachable.
    window->move(std::max(0, (room.width() - window->width()) / 2),
                 std::max(0, (room.height() - window->height()) / 2));
    window->show();
    QDialog::setVisible(true);
}

int TfMdiChild::ShowModal() {
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    // m_modal must be set before exec so setVisible does not move the dialog into the MDI area.
    m_modal = true;
    return exec();
}

void TfMdiChild::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Keeps the maintenance button above controls created after it.
    cpbLogSis->raise();
    // Spontaneous shows come from the window system and skip the screen's show logic.
    if (event->spontaneous())
        return;
    if (Tag(this) == Tags::Restaurando) { // back from its bar: the show logic does not run again
        SetTag(this, 0);
        EmpilharMinimizadas();
        return;
    }
    // From now on the destructor leaves the cursor alone.
    m_shown = true;
    TApplication::Guard([this] { FormShow(); });
}

void TfMdiChild::FormShow() {
    setBusyCursor(false);
    // Only MDI children are emptied; a modal dialog keeps the values set on it before ShowModal.
    if (m_subWindow)
        LimparCampos();
    AtribuirFiliaisAutorizadas();
    GetSistema().SetCurrentScreen(this);
    EmpilharMinimizadas();
}

void TfMdiChild::closeEvent(QCloseEvent* event) {
    // FormClose runs before the base close handling, whether or not the close is later accepted.
    TApplication::Guard([this] { FormClose(); });
    QDialog::closeEvent(event);
    if (event->isAccepted() && m_subWindow)
        m_subWindow->close(); // an MDI child is freed when it closes
}

void TfMdiChild::FormClose() {
    EmpilharMinimizadas();
}

void TfMdiChild::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore(); // Escape means nothing to a screen
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfMdiChild::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Pinned 2 pixels from the top-right corner: width 500 and a 20-pixel button give x = 478.
    cpbLogSis->move(width() - cpbLogSis->width() - 2, 2);
}

template <class T> QList<T*> TfMdiChild::ownControls() const {
    QList<T*> own;
    // findChildren reaches every descendant; screenOf then drops those whose nearest screen is a
    // nested one.
    const QList<T*> all = findChildren<T*>();
    for (T* control : all)
        if (screenOf(control) == this)
            own << control;
    return own;
}

void TfMdiChild::LimparCampos() {
    const QList<QWidget*> controls = ownControls<QWidget>();
    for (QWidget* w : controls) {
        // Date edits keep their value, and the inner line edits of spin and combo boxes are left
        // to their owners.
        if (qobject_cast<QDateTimeEdit*>(w) || partOfAnotherControl(w))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Branch edits are cleared whether bound or not; other line edits only when unbound.
            if (qobject_cast<TKxDBFilialEdit*>(w) || !boundToField(w))
                edit->clear();
        } else if (isMemo(w)) {
            if (boundToField(w))
                continue;
            if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
                plain->clear();
            else
                qobject_cast<QTextEdit*>(w)->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // TKxComboBox and bound combos keep their value; an editable combo loses its text, any
            // other its selection (index -1).
            if (qobject_cast<TKxComboBox*>(w) || boundToField(w))
                continue;
            if (combo->isEditable())
                combo->setEditText(QString());
            else
                combo->setCurrentIndex(-1);
        }
    }
}

void TfMdiChild::AtribuirFiliaisAutorizadas() {
    const QList<TKxCustomFilialEdit*> edits = ownControls<TKxCustomFilialEdit>();
    if (edits.isEmpty())
        return; // a screen without branch fields needs no look-up
    // One branch look-up shared by every branch edit of the screen.
    const QStringList branches = GetSistema().UserBranches();
    for (TKxCustomFilialEdit* edit : edits)
        edit->SetFilial_Autorizada(branches);
}

bool TfMdiChild::FilialPreenchida() {
    // A user with no branch list is unrestricted, so no branch field is required.
    if (GetSistema().UserBranches().isEmpty())
        return true;
    const QList<TKxCustomFilialEdit*> edits = ownControls<TKxCustomFilialEdit>();
    for (const TKxCustomFilialEdit* edit : edits) {
        const QString branch = edit->text().trimmed();
        // Empty text or "0" counts as no branch; one filled edit is enough.
        if (!branch.isEmpty() && branch != QLatin1String("0"))
            return true;
    }
    MensagemAlerta(QStringLiteral("Obrigatório preenchimento do(s) campo(s) Filial."));
    return false;
}

bool TfMdiChild::eventFilter(QObject* watched, QEvent* event) {
    // Installed on qApp, the filter sees every event of the application; only key presses matter
    // here.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Once per key: when it reaches the focused control, not again as it
    // travels up to the parents.
    if (!target || target != QApplication::focusWidget() || !isAncestorOf(target))
        return false;
    QChar key = TypedChar(*static_cast<QKeyEvent*>(event));
    // Keys that type no character pass through untouched.
    if (key.isNull())
        return false;
    bool swallowed = true; // a key whose handling raised goes no further
    TApplication::Guard([&] {
        FormKeyPress(key);
        // FormKeyPress swallows by nulling key; any other value lets the focused control receive
        // the original key.
        swallowed = key.isNull();
    });
    return swallowed;
}

void TfMdiChild::FormKeyPress(QChar& key) {
    // Only Enter is handled; other characters reach the control unchanged.
    if (key != QLatin1Char('\r'))
        return;
    QWidget* active = QApplication::focusWidget();
    // In a grid or its cell editor Enter moves to the next column and still reaches the control,
    // since key is left as it is.
    if (QTableView* grid = gridOf(active, this)) {
        selectNextColumn(*grid);
        return;
    }
    // Memos keep Enter for a new line, and edits with their own key press handler receive it
    // unchanged.
    if (!active || isMemo(active))
        return;
    if (const auto* edit = qobject_cast<const TKxCustomEdit*>(active); edit && edit->HasOnKeyPress())
        return;
    // From here Enter is swallowed; a control tagged MantemFoco keeps the focus, any other passes
    // it to the next tab stop.
    key = QChar();
    if (Tag(active) != Tags::MantemFoco)
        focusNextPrevChild(true);
}

void TfMdiChild::Minimizar() {
    // A modal dialog or a screen outside the MDI area minimizes as a normal window.
    if (m_modal || !m_subWindow) {
        showMinimized();
        return;
    }
    // The bar keeps the sub-window's geometry to hand back to Restaurar.
    auto* bar = new TfrmFormJanelaMinimizada(this, windowTitle(), m_subWindow->geometry());
    bar->Mostrar();
    EmpilharMinimizadas();
    m_subWindow->hide();
    EmpilharMinimizadas();
}

bool TfMdiChild::TrazerParaFrente() {
    if (!m_subWindow)
        return false;
    QMdiArea* area = m_subWindow->mdiArea();
    if (area) {
        // Any bar of this screen restores it first; a screen without a bar is just activated.
        const QList<TfrmFormJanelaMinimizada*> barras = area->findChildren<TfrmFormJanelaMinimizada*>();
        for (TfrmFormJanelaMinimizada* barra : barras)
            if (barra->Tela() == this)
                barra->Restaurar();
        area->setActiveSubWindow(m_subWindow);
    }
    return true;
}

void TfMdiChild::Restaurar(const QRect& geometry) {
    // The tag makes the coming showEvent clear it and restack the bars instead of running
    // FormShow, so typed values survive.
    SetTag(this, Tags::Restaurando);
    m_subWindow->show();
    m_subWindow->setGeometry(geometry);
    if (QMdiArea* area = m_subWindow->mdiArea())
        area->setActiveSubWindow(m_subWindow);
}

void TfMdiChild::cpbLogSisClick() {
    // Only the user named by kSupportUser sees the parameter, task and ticket entries; the log and
    // report entries always show.
    const bool support = GetSistema().Usuario() == kSupportUser;
    mmParametro->setVisible(support);
    mmCriarRedmine->setVisible(support);
    mmTicket->menuAction()->setVisible(support);
    Log1->setVisible(true);
    GerenciadordeRelatrios1->setVisible(true);
    pmMenu->popup(QCursor::pos());
}

void TfMdiChild::openDialog(const QString& className, const QAction* entry, const TDialogArgs& args,
                            bool single) {
    // A single dialog whose previous instance is still alive is not opened again; the click does
    // nothing.
    if (single && openDialogs().value(className))
        return;
    // An unregistered class name gives a not-available notice carrying the menu entry's caption.
    if (!DialogRegistry::Contains(className)) {
        DialogRegistry::InformNotAvailable(entry->text());
        return;
    }
    // Owned here, so the dialog is freed as soon as its modal run returns.
    std::unique_ptr<TfMdiChild> dialog(DialogRegistry::Create(className, this, args));
    if (single)
        openDialogs().insert(className, dialog.get()); // cleared when the dialog goes
    dialog->ShowModal();
}

void TfMdiChild::Log1Click() {
    TDialogArgs args;
    args.produto = QStringLiteral("ORU");
    // The screen's object name in upper case identifies it to the log dialog.
    args.tela = objectName().toUpper();
    openDialog(QStringLiteral("TfrmLogAtuAplic"), Log1, args, true);
}

void TfMdiChild::mmParametroClick() {
    TDialogArgs args;
    args.tela = objectName().toUpper();
    openDialog(QStringLiteral("TfrmParametrosFormulario"), mmParametro, args, true);
}

void TfMdiChild::mmCriarRedmineClick() {
    TDialogArgs args;
    args.caminhoTela = m_caminhoTela;
    args.formPrincipal = QStringLiteral("TfrmPrincipal");
    openDialog(QStringLiteral("TfrmRedmineInterno"), mmCriarRedmine, args, false);
}

void TfMdiChild::Criar1Click() {
    const TSistema& sistema = GetSistema();
    TDialogArgs args;
    args.caminhoTela = m_caminhoTela;
    args.formPrincipal = QStringLiteral("TfrmPrincipal");
    args.usuario = sistema.Usuario();
    args.codEmpresa = sistema.CodEmpresa();
    openDialog(QStringLiteral("TfrmCadRedmine"), Criar1, args, false);
}

void TfMdiChild::Consultar1Click() {
    const TSistema& sistema = GetSistema();
    TDialogArgs args;
    args.usuario = sistema.Usuario();
    args.codEmpresa = sistema.CodEmpresa();
    openDialog(QStringLiteral("TfrmPesqRedmine"), Consultar1, args, false);
}

void TfMdiChild::GerenciadordeRelatrios1Click() {
    // Defaults to the screen's object name on first use and keeps it; SetFormularioReport can set
    // another key beforehand.
    if (m_formularioReport.isEmpty())
        m_formularioReport = objectName();
    TDialogArgs args;
    args.tela = m_formularioReport; // the key the screen's layouts are stored under
    openDialog(QStringLiteral("TdmFastReport"), GerenciadordeRelatrios1, args, true);
}
