#pragma once

#include <QRect>

class QPainter;

// The pictures of the progress animation: frame n (0 to 100) is a ring
// filled to n percent with the percentage in its middle. They are drawn at
// the size they are shown, so a frame is sharp whatever the square's size.
namespace TdmProgresso {

constexpr int FrameCount = 101;

void DrawFrame(QPainter& painter, const QRect& square, int frame);

} // namespace TdmProgresso
