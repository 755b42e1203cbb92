/*
 * Paints one progress frame into a square: a light full ring, a darker arc covering frame percent
 * of it, and the percentage as bold centred text.
 */
#include "framework/UDMProgresso.h"

#include <QPainter>
#include <algorithm>

namespace TdmProgresso {

void DrawFrame(QPainter& painter, const QRect& square, int frame) {
    // Out-of-range frames are clamped, so -5 draws 0% and 150 draws 100%.
    frame = std::clamp(frame, 0, FrameCount - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int thickness = std::max(4, square.width() / 10);
    const QRectF ring =
        QRectF(square).adjusted(thickness / 2.0, thickness / 2.0, -thickness / 2.0, -thickness / 2.0);
    painter.setPen(QPen(QColor(221, 232, 245), thickness, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(0, 100, 202), thickness, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree: frame 25 gives -25*360*16/100 = -1440, a
    // quarter turn clockwise.
    painter.drawArc(ring, 90 * 16, -frame * 360 * 16 / 100); // clockwise from the top
    QFont font = painter.font();
    font.setPixelSize(std::max(8, square.height() / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 78, 155));
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("%1%").arg(frame));
    painter.restore();
}

} // namespace TdmProgresso
