#pragma once

namespace Search {

// The table search and the generic search in the dialog registry (the
// combo editors open them by name) and the Ferramentas entries that let a person try the sort
// dialogs, the table and configurable searches and the combo editors.
// Search::Registrar calls it.
void RegistrarPesquisasSimples();

} // namespace Search
