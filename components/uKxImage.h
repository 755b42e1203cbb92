#pragma once

#include <QImage>
#include <QLabel>

// An image that tells when the mouse enters or leaves it, and when it is
// clicked or double-clicked.
class TKxImage : public QLabel {
    Q_OBJECT
public:
    explicit TKxImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    // Whether the picture is scaled to the image's size.
    void SetStretch(bool stretch) { setScaledContents(stretch); }

signals:
    void mouseEntered();
    void mouseLeft();
    void clicked();
    void doubleClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};
