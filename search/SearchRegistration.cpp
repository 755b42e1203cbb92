/*
 * Adds the generic search to the Ferramentas menu and then lets the simple search tools register
 * their own entries and dialogs.
 */
#include "search/SearchRegistration.h"

#include "core/Dialogs.h"
#include "framework/ToolsMenu.h"
#include "search/FindCatalogue.h"
#include "search/SimpleSearchTools.h"
#include "search/UFind.h"

#include <QLineEdit>

namespace Search {

namespace {

// Any register of the catalogue, chosen by its number, in the generic search.
void abrirPesquisaGenerica(QWidget* mainWindow) {
    // A cancelled prompt yields no value and ends here without a message.
    const std::optional<QString> texto = Dialogs::InputQuery(QStringLiteral("Pesquisa genérica"),
                                                             QStringLiteral("Número do cadastro (0 a 42):"));
    if (!texto)
        return;
    bool ok = false;
    const int numero = texto->trimmed().toInt(&ok);
    // A number is accepted only when the catalogue has an entry for it. "abc" or an unknown number
    // gets the alert, which quotes the trimmed text.
    if (!ok || !CatalogueEntry(numero, {})) {
        Dialogs::Alert(QStringLiteral("Não há pesquisa com o número \"%1\".").arg(texto->trimmed()));
        return;
    }
    TfrmFind frmFind(mainWindow);
    // The hidden field carries the number to the form, which loads that catalogue entry when it is
    // shown.
    frmFind.edtCodPesquisa->setText(QString::number(numero));
    frmFind.ShowModal();
}

} // namespace

void Registrar() {
    ToolsMenu::Register(QStringLiteral("Pesquisa &genérica..."), QStringLiteral("mmPesquisaGenerica"),
                        &abrirPesquisaGenerica);
    RegistrarPesquisasSimples();
}

} // namespace Search
