#pragma once

#include "search/SqlComando.h"

#include <QList>

namespace Search {

// The table search: one column searched by "contains" over one table, or a
// general code table when numeroTabela is set.
struct TPesquisaTabela {
    QString tabela;
    QStringList campos;
    QString campoPesquisa;
    QStringList condicoesExtras;
    QString numeroTabela;
};

// select <campos> / from <tabela> / where [NUM_TA = :NUM_TA and] <campo>
// like :TEXTO ('%' + text + '%', cast to a long text) / <condicoesExtras> / order by <campo>.
TSqlComando MontarPesquisaTabela(const TPesquisaTabela& pesquisa, const QString& texto);

} // namespace Search

// A column of the configurable search, as its caller describes it.
struct TCampoPesquisa {
    QString NomeCampo;
    QString Titulo;
    bool Numerico = false; // compared with "=" rather than contained
    bool Chave = false;    // the column returned
    int Largura = 0;
    bool SemFormatacao = false;  // the result column keeps its own label and width
    bool ForaDaPesquisa = false; // not offered under "Pesquisar Por:"
};

namespace Search {

// The configurable search's statement parts, used in this order.
struct TPartesPesquisa {
    QStringList SqlSelect, SqlFrom, SqlComplemento, SqlWhere, SqlOrdem, SqlFinal;
};

// The parts with, for a non-empty text, a condition on campo led by
// "where" (" and " after SqlWhere): "= :TEXTO" for a numeric column (the
// text read as a number), "like :TEXTO" with '%text%' otherwise. A numeric
// column and a text that is no number: *naoNumerico is set and no
// condition is added.
TSqlComando MontarPesquisaPadrao(const TPartesPesquisa& partes, const TCampoPesquisa* campo,
                                 const QString& texto, bool* naoNumerico = nullptr);

} // namespace Search
