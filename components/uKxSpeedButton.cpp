/*
 * Shows the stored image as the button's icon, beside its text, at the image's own size.
 */
#include "components/uKxSpeedButton.h"

#include <QPixmap>

TKxSpeedButton::TKxSpeedButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TKxSpeedButton::SetIcon(const QImage& icon) {
    m_icon = icon;
    setIcon(icon.width() > 0 ? QIcon(QPixmap::fromImage(icon)) : QIcon());
    setIconSize(icon.width() > 0 ? icon.size() : QSize());
}
