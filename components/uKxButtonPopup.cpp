/*
 * Builds the menu afresh from ItensPopup on each click and reports the chosen line to the screen's
 * handler. Each menu action carries its line's position as data, which chosen uses to look the
 * line up again.
 */
#include "components/uKxButtonPopup.h"

#include <QCursor>
#include <QMenu>

TKxButtonPopup::TKxButtonPopup(QWidget* parent) : TKxButton(parent), m_menu(new QMenu(this)) {
    // Queued, so the click's own handlers, connected later, run first.
    connect(this, &QPushButton::clicked, this, &TKxButtonPopup::openMenu, Qt::QueuedConnection);
    connect(m_menu, &QMenu::triggered, this, &TKxButtonPopup::chosen);
}

void TKxButtonPopup::openMenu() {
    m_menu->clear();
    if (m_botaoImpressao) {
        for (const QString& item : {QStringLiteral("Matricial"), QStringLiteral("Laser")}) {
            const bool present = std::any_of(m_itens.cbegin(), m_itens.cend(), [&item](const QString& line) {
                return line.toUpper() == item.toUpper();
            });
            // Added lines stay in ItensPopup; the case-insensitive check keeps later clicks from
            // adding them again.
            if (!present)
                m_itens << item;
        }
    }
    for (int i = 0; i < m_itens.size(); ++i)
        m_menu->addAction(m_itens[i])->setData(i);
    m_menu->popup(QCursor::pos());
}

void TKxButtonPopup::chosen(QAction* item) {
    // Without a handler, the choice is not recorded in MenuItemSelecionado either.
    if (!m_onClickPopup)
        return;
    const int position = item->data().toInt();
    m_selecionado = m_itens.value(position);
    m_onClickPopup(*this, *item, position, m_selecionado);
}
