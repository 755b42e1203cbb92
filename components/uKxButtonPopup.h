#pragma once

#include "components/uKxButton.h"

#include <QStringList>
#include <functional>

class QAction;
class QMenu;

// A button that, after its own click, opens a menu of the lines of
// ItensPopup at the mouse cursor. A print button (BotaoImpressao) always
// offers "Matricial" and "Laser".
class TKxButtonPopup : public TKxButton {
    Q_OBJECT
public:
    // Sender, the chosen item, its position (from 0) and its line.
    using TClickPopup = std::function<void(TKxButtonPopup&, QAction&, int, const QString&)>;

    explicit TKxButtonPopup(QWidget* parent = nullptr);

    const QStringList& ItensPopup() const { return m_itens; }
    void SetItensPopup(const QStringList& itens) { m_itens = itens; }
    bool BotaoImpressao() const { return m_botaoImpressao; }
    void SetBotaoImpressao(bool impressao) { m_botaoImpressao = impressao; }
    const QString& MenuItemSelecionado() const { return m_selecionado; }
    void SetOnClickPopup(TClickPopup handler) { m_onClickPopup = std::move(handler); }

    QMenu* Menu() const { return m_menu; }

private:
    // Runs after the click's own handlers.
    void openMenu();
    void chosen(QAction* item);

    QStringList m_itens;
    bool m_botaoImpressao = false;
    QString m_selecionado;
    TClickPopup m_onClickPopup;
    QMenu* m_menu;
};
