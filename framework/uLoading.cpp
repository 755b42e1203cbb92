/*
 * Shows and animates a single waiting box over a panel. MostrarLoading replaces any box already
 * shown and remembers the active window. It then sets the geometry, the layout mode and the
 * message before starting the timer, whose ticks advance the wheel picture. arrange places the
 * animation and the label again whenever the message, the mode or the size changes.
 * EsconderLoading closes the box and reactivates the remembered window; both globals are
 * QPointers, so they turn null when their widgets go.
 */
#include "framework/uLoading.h"

#include "components/Timers.h"
#include "components/uKxGraphics.h"
#include "components/uKxImage.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kGap = 15;
constexpr int kBoxHeight = 85;
constexpr int kFrameInterval = 60; // ms

QPointer<TfrmLoading> g_box;
QPointer<QWidget> g_previousWindow;

// One picture of the turning animation: twelve spokes, the leading one
// darkest, a little further round on each frame.
QImage animationFrame(int frame) {
    const int size = TfrmLoading::AnimationSize;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size / 2.0, size / 2.0);
    // Each frame turns the whole wheel by 360/23 degrees, about 15.7; at 60 ms a frame, a full
    // turn takes 1380 ms.
    painter.rotate(360.0 * frame / TfrmLoading::FrameCount);
    const int spokes = 12;
    for (int i = 0; i < spokes; ++i) {
        QColor colour(0, 78, 155);
        // Opacity falls from 1.0 for the first spoke to 1 - 0.75*11/12 = 0.3125 for the last.
        colour.setAlphaF(1.0 - 0.75 * i / spokes);
        painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -size * 0.22), QPointF(0, -size * 0.42));
        painter.rotate(-360.0 / spokes);
    }
    return image;
}

} // namespace

TfrmLoading::TfrmLoading(QWidget* parent)
    : QWidget(parent)
    , Shape1(new QFrame(this))
    , lblText(new QLabel(this))
    , animacao(new TKxImage(this))
    , m_timer(Timers::Create(this)) {
    setObjectName(QStringLiteral("frmLoading"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(226, 232, 241));
    setPalette(p);
    setFont(QFont(QStringLiteral("Tahoma")));

    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(172, 197, 223); }"));

    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->move(86, 28);
    QFont text(QStringLiteral("Tahoma"));
    text.setPixelSize(16);
    text.setBold(true);
    lblText->setFont(text);
    QPalette textColour = lblText->palette();
    textColour.setColor(QPalette::WindowText, QColor(0, 78, 155));
    lblText->setPalette(textColour);

    animacao->setObjectName(QStringLiteral("animacao"));
    animacao->resize(AnimationSize, AnimationSize);
    animacao->SetPicture(animationFrame(0));

    m_timer->SetInterval(kFrameInterval);
    connect(m_timer, &TTimer::timeout, this, &TfrmLoading::nextFrame);
}

void TfrmLoading::SetMensagem(const QString& mensagem) {
    m_mensagem = mensagem;
    lblText->setText(mensagem);
    lblText->adjustSize();
    arrange();
}

void TfrmLoading::SetCentralizado(bool centralizado) {
    m_centralizado = centralizado;
    arrange();
}

void TfrmLoading::Iniciar() {
    m_timer->SetEnabled(true);
}

void TfrmLoading::nextFrame() {
    // Wraps after the last frame: frame 22 goes back to 0.
    m_frame = (m_frame + 1) % FrameCount;
    animacao->SetPicture(animationFrame(m_frame));
}

void TfrmLoading::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Shape1->setGeometry(rect());
    arrange();
}

void TfrmLoading::arrange() {
    // Does nothing without a parent widget, whose width the non-centred case needs.
    if (!parentWidget() || m_arranging)
        return;
    m_arranging = true; // resizing the box below arranges it again
    const int needed = AnimationSize + kGap + lblText->width();
    int animationLeft = kGap;
    if (m_centralizado) {
        // Centred, the box keeps its width: a 200-pixel label needs 64+15+200 = 279, so in an
        // 800-pixel box the animation starts at (800-279)/2 = 260.
        animationLeft = (width() - needed) / 2;
        move(0, y());
    } else {
        // Otherwise the box shrinks to the needed width plus a gap on each side, 279 + 30 = 309,
        // and is placed at (800-309)/2 = 245 in an 800-pixel parent.
        resize(needed + 2 * kGap, height());
        move((parentWidget()->width() - width()) / 2, y());
    }
    animacao->move(animationLeft, (height() - AnimationSize) / 2);
    lblText->move(animationLeft + AnimationSize + kGap, (height() - lblText->height()) / 2);
    m_arranging = false;
}

void MostrarLoading(TKxBackgroundPanel* panel, const QString& mensagem, bool centralizado) {
    g_previousWindow = QApplication::activeWindow();
    // Deleting a null QPointer does nothing, so the first call needs no check.
    delete g_box;
    auto* box = new TfrmLoading(panel);
    g_box = box;
    // Full panel width, centred vertically: a 600-pixel panel puts the top at (600-85)/2 = 257.
    box->setGeometry(0, (panel->height() - kBoxHeight) / 2, panel->width(), kBoxHeight);
    box->SetCentralizado(centralizado);
    box->SetMensagem(mensagem);
    box->Iniciar();
    box->show();
    box->raise();
}

void EsconderLoading() {
    if (!g_box)
        return;
    g_box->close();
    g_box->deleteLater();
    // Cleared at once, so LoadingAberto returns null even before the deferred delete runs.
    g_box = nullptr;
    if (g_previousWindow)
        g_previousWindow->activateWindow();
}

TfrmLoading* LoadingAberto() {
    return g_box;
}
