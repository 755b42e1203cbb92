#pragma once

#include "components/KxCustomEdit.h"

#include <QStringList>

// What the two branch edits share: only digits can be typed, and on leaving
// the typed branch is checked against the user's authorized branches
// (Filial_Autorizada, filled by the screen base): green when it is one of
// them, red with the error "Filial inválida." and the focus kept when not.
// An empty edit, or an empty list, is always accepted.
class TKxCustomFilialEdit : public TKxCustomEdit {
    Q_OBJECT
public:
    explicit TKxCustomFilialEdit(QWidget* parent = nullptr);

    const QStringList& Filial_Autorizada() const { return m_autorizadas; }
    void SetFilial_Autorizada(const QStringList& filiais) { m_autorizadas = filiais; }
    // The text as a number; 0 when it is not one.
    int Value() const;
    void SetValue(int value);

protected:
    void KeyPress(QChar& key) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Colours the edit by its branch; false when the branch is refused.
    bool checkBranch();
    void setColours(const QColor& background, const QColor& text);

    QStringList m_autorizadas;
};

class TKxFilialEdit : public TKxCustomFilialEdit {
    Q_OBJECT
public:
    using TKxCustomFilialEdit::TKxCustomFilialEdit;
};
