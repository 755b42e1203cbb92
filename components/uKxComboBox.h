#pragma once

#include <QComboBox>
#include <QStringList>

// A pick-only combo box that carries a hidden value per item: line n of
// Values belongs to item n.
class TKxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKxComboBox(QWidget* parent = nullptr);

    const QStringList& Values() const { return m_values; }
    void SetValues(const QStringList& values) { m_values = values; }
    // The value of the selected item; empty when none is selected. An item
    // without a value raises "Valor não encontrado para o item " + its text.
    QString SelectedValue() const;

private:
    QStringList m_values;
};
