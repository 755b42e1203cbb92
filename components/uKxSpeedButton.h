#pragma once

#include <QImage>
#include <QToolButton>

// A speed button (flat tool button) whose PNG Icon takes the glyph's place.
class TKxSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TKxSpeedButton(QWidget* parent = nullptr);

    const QImage& Icon() const { return m_icon; }
    void SetIcon(const QImage& icon);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }

private:
    QImage m_icon;
};
