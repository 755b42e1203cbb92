#pragma once

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TClientDataSet;
class TSQLQuery;

namespace Search {

// A statement with its bound values: what the user typed travels in the
// parameters, never in the lines.
struct TSqlComando {
    QStringList linhas;
    QVector<QPair<QString, QVariant>> parametros;

    QString Texto() const { return linhas.join(QLatin1Char('\n')); }
    // Puts the lines and the values into the query (closed first).
    void Aplicar(TSQLQuery& query) const;
    // Runs it as the query of the dataset's provider: the dataset is
    // reopened with the rows in the statement's order.
    void Abrir(TSQLQuery& query, TClientDataSet& dataSet) const;
};

// A text parameter in a comparison, as ":NAME" cast to a long text: the
// server converts a bound value to the compared column's type, so a typed
// text longer than the column would end in a truncation error instead of
// simply not matching. Edits that feed it hold at most kMaxTexto characters.
QString TextoLivre(const char* parametro);
constexpr int kMaxTexto = 4000;

// The table, column and filter names the screens configure go into the
// statement text: only plain names (optionally "alias.name") pass; any other
// text raises Exception naming the property.
void ConferirNome(const QString& nome, const QString& propriedade);

} // namespace Search
