#pragma once

#include "search/FindCatalogue.h"
#include "search/FindStatement.h"

class TSQLConnection;
class TSQLQuery;

namespace Search {

// Gives the query the search's statement and its bound value, and keeps a
// copy of the statement in the SQL folder (the statement dump, under the
// query's name). A text that cannot become its condition is told in a box
// ("Você deve fornecer valores numéricos.", or the error "A data fornecida
// não é válida.") and answered; the statement is set either way.
TFindProblem PrepararConsulta(TSQLQuery& query, const TPesquisa& pesquisa, const QVector<TFindField>& fields,
                              const TFindRequest& request);

// The connection a catalogue entry runs on: the access database's log-in
// connection for the users' entry, the main connection otherwise.
TSQLConnection* CatalogueConnection(const TFindCatalogueEntry& entry);

// The catalogue entry for the current user's branches (see CatalogueEntry).
std::optional<TFindCatalogueEntry> CatalogueEntryForUser(int number);

// The entry of "Pesquisa por" with this caption (case and "&" ignored), -1
// when there is none.
int FieldByCaption(const QVector<TFindField>& fields, const QString& caption);

} // namespace Search
