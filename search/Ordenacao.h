#pragma once

#include <QHash>
#include <QStringList>

class TIniFile;

namespace Search {

// What a sort dialog offers: the settings section of its saved choice, the
// display names in declared order and the column of each name.
struct TOrdenacao {
    QString secao;
    QStringList nomes;
    QHash<QString, QString> colunas;
};

// A comma-separated list of display names; blanks go anywhere in a name
// ("Class. Fiscal" is declared as "Class.Fiscal").
QStringList DeclararNomes(const QString& lista);

// The four sort dialogs of the registers: raw materials, purchase orders,
// customers and products.
const TOrdenacao& OrdenacaoMP();
const TOrdenacao& OrdenacaoPedC();
const TOrdenacao& OrdenacaoCli();
const TOrdenacao& OrdenacaoProd();

// The names saved in the section, in declared order, and the rest.
void DistribuirNomes(const QStringList& nomes, const TIniFile& ini, const QString& secao,
                     QStringList* escolhidos, QStringList* disponiveis);

// "ORDER BY c1, c2", " DESC" once at the end; empty without columns.
QString ClausulaOrdem(const QStringList& colunas, bool descendente);

// Rewrites the section with one "name=column" line per chosen entry, in
// one write that keeps the rest of the file; raises what the write raises.
void GravarEscolha(TIniFile& ini, const QString& secao, const QStringList& nomes, const QStringList& colunas);

} // namespace Search
