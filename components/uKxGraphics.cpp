/*
 * Adjusts image channels with rounded percentage arithmetic and uses this in a panel that covers
 * its owner with an adjusted snapshot. Cover grabs the owner, runs Brightened and then Contrasted,
 * and shows the result on top. An event filter on the owner keeps the panel's size matching the
 * owner's.
 */
#include "components/uKxGraphics.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace KxGraphics {

int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long magnitude = std::llabs(denominator);
    // Adding half the divisor before dividing rounds the magnitude, and the sign is set
    // afterwards. Example: 5*1/2 gives (10+2)/4 = 3, and -5*1/2 gives -3.
    const long long quotient = (std::llabs(product) * 2 + magnitude) / (2 * magnitude);
    return int((product < 0) != (denominator < 0) ? -quotient : quotient);
}

namespace {

int clamp(int v) {
    return std::clamp(v, 0, 255);
}

// Applies f to the red, green and blue of every pixel.
template <class F> QImage mapChannels(const QImage& source, F f) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(f(qRed(p)), f(qGreen(p)), f(qBlue(p)), qAlpha(p));
        }
    }
    return image;
}

} // namespace

QImage Brightened(const QImage& image, int percent) {
    // Example: v 200 at 10 percent adds 20, giving 220; v 250 gives 275, which is clamped to 255.
    return mapChannels(image, [percent](int v) { return clamp(v + MulDiv(v, percent, 100)); });
}

QImage Contrasted(const QImage& image, int percent) {
    return mapChannels(image, [percent](int v) {
        // Example at 50 percent: 200 becomes 200 + 37 (36.5 rounded) = 237, and 100 becomes 100 -
        // 14 = 86.
        return clamp(v >= 128 ? v + MulDiv(v - 127, percent, 100) : v - MulDiv(127 - v, percent, 100));
    });
}

QImage Greyed(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // The average is truncated: 10, 20 and 31 give 20.
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return image;
}

} // namespace KxGraphics

TKxBackgroundPanel::TKxBackgroundPanel(QWidget* owner) : QWidget(owner) {
    hide();
    // The filter lets the panel follow the owner's resizes.
    owner->installEventFilter(this);
}

void TKxBackgroundPanel::Cover(int brightness, int contrast) {
    QWidget* owner = parentWidget();
    hide(); // the snapshot is of the owner, not of an earlier cover
    QImage snapshot = owner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (brightness != 0)
        snapshot = KxGraphics::Brightened(snapshot, brightness);
    if (contrast != 0)
        snapshot = KxGraphics::Contrasted(snapshot, contrast);
    m_snapshot = snapshot;
    setGeometry(owner->rect());
    show();
    raise();
}

bool TKxBackgroundPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

void TKxBackgroundPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, m_snapshot);
}
