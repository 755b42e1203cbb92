/*
 * Builds one radio button per item in a vertical layout, giving each button an id in the button
 * group equal to its index, so ItemIndex and itemIndexChanged report indexes directly.
 */
#include "components/uKxRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TKxRadioGroup::TKxRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    // Only clicks emit this signal; the setChecked call in SetItemIndex does not.
    connect(m_group, &QButtonGroup::idClicked, this, &TKxRadioGroup::itemIndexChanged);
}

QStringList TKxRadioGroup::Items() const {
    QStringList items;
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (const QAbstractButton* button : buttons)
        items << button->text();
    return items;
}

void TKxRadioGroup::SetItems(const QStringList& items) {
    // The old buttons are removed first so ids restart at 0, and the new list starts with no
    // button checked.
    qDeleteAll(m_group->buttons());
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        layout()->addWidget(button);
    }
}

int TKxRadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

void TKxRadioGroup::SetItemIndex(int index) {
    // Any index without a button, such as -1, unchecks the current one instead.
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false); // an exclusive group cannot uncheck its last button
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

void TKxRadioGroup::SetBorders(bool borders) {
    m_borders = borders;
    update();
}

void TKxRadioGroup::paintEvent(QPaintEvent* event) {
    if (m_borders)
        QGroupBox::paintEvent(event);
}
