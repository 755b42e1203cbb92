/*
 * Forwards mouse enter, leave, left click and left double-click as signals, and shows a stored
 * picture as the label's pixmap.
 */
#include "components/uKxImage.h"

#include <QMouseEvent>

TKxImage::TKxImage(QWidget* parent) : QLabel(parent) {}

void TKxImage::SetPicture(const QImage& picture) {
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
}

void TKxImage::enterEvent(QEvent* event) {
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void TKxImage::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

void TKxImage::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the image, after dragging off it, emits no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

void TKxImage::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
