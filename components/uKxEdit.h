#pragma once

#include "components/KxCustomEdit.h"

class TTimer;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// The maker's edit. In barcode-reader mode (LeitorCodBarras) it keeps only
// input that arrives at scanner speed: a 10 ms timer clears the text when a
// whole tick passes without a key, Enter clears it (screens read the code in
// their key down handling of Enter), and pasting, Ctrl, F10 and the right
// button are refused. In digits-only mode (PermitirSomenteNumeros) it types
// only 0-9 and backspace.
class TKxEdit : public TKxCustomEdit {
    Q_OBJECT
public:
    explicit TKxEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool LeitorCodBarras() const { return m_leitor; }
    void SetLeitorCodBarras(bool leitor);
    bool PermitirSomenteNumeros() const { return m_somenteNumeros; }
    void SetPermitirSomenteNumeros(bool somenteNumeros);

    // The reader mode's timer; none until the mode is first switched.
    TTimer* Timer() const { return m_timer; }

protected:
    void KeyDown(int& key, const QKeyEvent& event) override;
    void KeyPress(QChar& key) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void tick();

    TAlignment m_alignment = TAlignment::taLeftJustify;
    bool m_leitor = false;
    bool m_somenteNumeros = false;
    TTimer* m_timer = nullptr;
    int m_contador = 0; // 1: a key came since the last tick
};
