/*
 * Returns the hidden value of the selected item by looking up its index in Values.
 */
#include "components/uKxComboBox.h"

#include "db/Exception.h"

TKxComboBox::TKxComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

QString TKxComboBox::SelectedValue() const {
    const int index = currentIndex();
    if (index < 0)
        return {};
    // Items past the end of Values have no value.
    if (index >= m_values.size())
        throw Exception(QStringLiteral("Valor não encontrado para o item ") + currentText());
    return m_values[index];
}
