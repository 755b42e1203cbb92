#pragma once

#include <QImage>
#include <QWidget>

// Pixel operations on the red, green and blue of every pixel (alpha is
// kept), clamped to 0..255.
namespace KxGraphics {

// value * numerator / denominator, rounded to the nearest integer, halves
// away from zero.
int MulDiv(int value, int numerator, int denominator);
// Each value v becomes v + v * percent / 100: a negative percent darkens.
QImage Brightened(const QImage& image, int percent);
// Values from 128 move away from 127 by percent of their distance, values
// below it towards 0 likewise.
QImage Contrasted(const QImage& image, int percent);
// Each pixel's red, green and blue become their integer average.
QImage Greyed(const QImage& image);

} // namespace KxGraphics

// A panel that covers its owner with a lightened or darkened snapshot of
// it, to dim a screen while it waits.
class TKxBackgroundPanel : public QWidget {
    Q_OBJECT
public:
    explicit TKxBackgroundPanel(QWidget* owner);

    // Takes the snapshot of the owner, changes its brightness and contrast
    // (percentages; 0 leaves it), and covers the owner's client area with
    // it, following the owner's size.
    void Cover(int brightness, int contrast);
    const QImage& Snapshot() const { return m_snapshot; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_snapshot;
};
