#pragma once

#include "search/FindDescription.h"

#include <optional>

namespace Search {

// A register data set whose field presentation a search copies onto its
// result: an ERP data module's name and the data set's name inside it.
struct TFindTemplate {
    QString module;
    QString dataSet;
};

// One entry of the generic search's catalogue.
struct TFindCatalogueEntry {
    QString caption; // the dialog's window caption
    TPesquisa pesquisa;
    QVector<TFindTemplate> templates;
    bool accessDatabase = false; // runs on the access database's log-in connection
};

constexpr int kFirstCatalogueEntry = 0;
constexpr int kLastCatalogueEntry = 42;

// Entry number of the catalogue; nothing for a number outside 0 to 42 and
// for the empty entry 5. userBranches are the branches the current user is
// restricted to (empty: no restriction); entries 15 and 20 filter by them,
// each code written as a quoted literal.
std::optional<TFindCatalogueEntry> CatalogueEntry(int number, const QStringList& userBranches);

} // namespace Search
