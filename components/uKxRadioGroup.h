#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A group of radio buttons, one per line of Items, whose frame and caption
// can be switched off (Borders).
class TKxRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TKxRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    // The checked item; -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Borders() const { return m_borders; }
    void SetBorders(bool borders);

signals:
    void itemIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_group;
    bool m_borders = true;
};
