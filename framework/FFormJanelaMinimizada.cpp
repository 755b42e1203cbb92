/*
 * A small bar that stands in for a minimized MDI screen: it shows the screen's shortened caption
 * on a gradient background with an open-window icon, and a click restores the screen. The
 * constructor builds the child widgets and connects the hover and click signals. Mostrar must then
 * be called to place the bar in its own frameless sub-window of the MDI area; that sub-window
 * closes when the screen is destroyed. Restaurar returns the screen to its saved geometry, closes
 * the bar's sub-window and asks TfMdiChild to restack the remaining bars. An event filter on both
 * the bar and its sub-window blocks Alt+F4 and Ctrl+F4.
 */
#include "framework/FFormJanelaMinimizada.h"

#include "components/StandardImages.h"
#include "components/Tag.h"
#include "components/uKxImage.h"
#include "components/uKxImageList.h"
#include "core/Dialogs.h"
#include "framework/UFMdiChild.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

namespace {

constexpr int kWidth = 296;
constexpr int kHeight = 38;
constexpr int kCaptionLength = 40;
constexpr int kDecorationLeft = 263;
const QColor kLabelNormal(65, 131, 251);
const QColor kLabelHighlighted(8, 92, 246);

// The bar's background: a soft gradient into its label's colour.
QImage background(const QColor& colour) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A vertical gradient from a lighter tint at the top down to the colour itself, framed by a
    // darker border.
    QLinearGradient gradient(0, 0, 0, kHeight);
    gradient.setColorAt(0, colour.lighter(135));
    gradient.setColorAt(1, colour);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(colour.darker(130));
    // Shrunk by one pixel so the border's right and bottom edges fall inside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

bool closesByKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Alt or Ctrl with F4 both count; ShortcutOverride is checked as well, so the keys are claimed
    // before they can act as a shortcut.
    return key->key() == Qt::Key_F4 && (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
}

} // namespace

QString TfrmFormJanelaMinimizada::Legenda(const QString& caption) {
    // A 50-character caption shows its first 40 characters followed by "...", 43 in all.
    return caption.size() > kCaptionLength ? caption.left(kCaptionLength) + QStringLiteral("...") : caption;
}

TfrmFormJanelaMinimizada::TfrmFormJanelaMinimizada(TfMdiChild* tela, const QString& caption,
                                                   const QRect& geometry)
    : imgFundo(new TKxImage(this))
    , lbLegenda(new QLabel(this))
    , KxImage1(new TKxImage(this))
    , imgTrigger(new TKxImage(this))
    , imgLista(new TKxImageList(this))
    , m_tela(tela)
    , m_geometry(geometry) {
    setObjectName(QStringLiteral("frmFormJanelaMinimizada"));
    SetTag(this, Tags::BarraMinimizada);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(caption);

    imgLista->setObjectName(QStringLiteral("imgLista"));
    // Index 0 is the normal background and index 1 the highlighted one, as destacar picks them.
    imgLista->Add().SetImage(background(kLabelNormal));
    imgLista->Add().SetImage(background(kLabelHighlighted));

    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    imgFundo->setGeometry(rect());
    imgFundo->SetPicture(imgLista->Images(0).Image());

    lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
    lbLegenda->move(9, 12);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(11);
    bold.setBold(true);
    lbLegenda->setFont(bold);
    lbLegenda->setAutoFillBackground(true);
    // 263 - 9 - 2 = 252 pixels, so the caption ends two pixels before the icon.
    lbLegenda->setMaximumWidth(kDecorationLeft - 9 - 2); // clear of the decoration
    setLabelColour(kLabelNormal);
    lbLegenda->setText(Legenda(caption));
    lbLegenda->adjustSize();

    KxImage1->setObjectName(QStringLiteral("KxImage1"));
    KxImage1->setGeometry(kDecorationLeft, 5, 24, 24);
    KxImage1->setAlignment(Qt::AlignCenter);
    KxImage1->SetPicture(StandardImages::Image(QStringLiteral("ABRIR_JANELA")));

    // The click area covers the whole bar, above everything else.
    imgTrigger->setObjectName(QStringLiteral("imgTrigger"));
    imgTrigger->setGeometry(rect());
    imgTrigger->setCursor(Qt::PointingHandCursor);
    imgTrigger->raise();
    connect(imgTrigger, &TKxImage::clicked, this, &TfrmFormJanelaMinimizada::Restaurar);
    // A double click also sends a click, so Restaurar runs twice; its hidden-window check drops
    // the second call.
    connect(imgTrigger, &TKxImage::doubleClicked, this, &TfrmFormJanelaMinimizada::Restaurar);
    for (TKxImage* area : {imgFundo, imgTrigger}) {
        connect(area, &TKxImage::mouseEntered, this, [this] { destacar(true); });
        connect(area, &TKxImage::mouseLeft, this, [this] { destacar(false); });
    }
    // Catches the close keys while the bar itself has focus.
    installEventFilter(this);
}

void TfrmFormJanelaMinimizada::Mostrar() {
    QMdiArea* area = TfMdiChild::MdiArea();
    auto* window = new QMdiSubWindow;
    m_subWindow = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    window->setWidget(this);
    window->setSystemMenu(nullptr); // no Ctrl+F4 of its own
    // Also watches the sub-window, which may receive the close keys instead of the bar.
    window->installEventFilter(this);
    area->addSubWindow(window);
    // Fixed to the bar's size only after addSubWindow, so the frameless sub-window fits the bar
    // exactly.
    window->setFixedSize(size());
    window->show();
    // The bar goes with its screen.
    connect(m_tela, &QObject::destroyed, window, &QWidget::close);
}

void TfrmFormJanelaMinimizada::Restaurar() {
    if (!m_subWindow || m_subWindow->isHidden())
        return; // restored already (the second click of a double click)
    // The screen may already be gone; when it still exists, it gets back the geometry given when
    // the bar was made.
    if (m_tela)
        m_tela->Restaurar(m_geometry);
    m_subWindow->close();
    // Restacks the remaining bars after this one has closed.
    TfMdiChild::EmpilharMinimizadas();
}

bool TfrmFormJanelaMinimizada::eventFilter(QObject* watched, QEvent* event) {
    if (!closesByKey(event))
        return QWidget::eventFilter(watched, event);
    // Both event types are swallowed, but the message appears only on KeyPress, so one key press
    // shows it only once.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        Dialogs::Error(QStringLiteral("Utilize as opções de Fechar da Tela Minimizada."));
    return true;
}

void TfrmFormJanelaMinimizada::destacar(bool destacada) {
    // Both imgFundo and imgTrigger report hover, so repeated calls with an unchanged state are
    // skipped.
    if (destacada == m_destacada)
        return;
    m_destacada = destacada;
    imgFundo->SetPicture(imgLista->Images(destacada ? 1 : 0).Image());
    setLabelColour(destacada ? kLabelHighlighted : kLabelNormal);
}

void TfrmFormJanelaMinimizada::setLabelColour(const QColor& colour) {
    QPalette p = lbLegenda->palette();
    // The auto-filled label background matches the gradient's base colour, with white text on top.
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::white);
    lbLegenda->setPalette(p);
}
