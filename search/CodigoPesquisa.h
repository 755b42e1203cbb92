#pragma once

#include "search/SqlComando.h"

namespace Search {

// The box's comma-separated codes as an SQL list: each code trimmed (blanks
// inside kept), between apostrophes (an apostrophe inside doubled), joined
// by ", ": "1, 22,A B" gives '1', '22', 'A B'.
QString CodigosEntreAspas(const QString& texto);

// The list with the code appended (joined by ","), unless a trimmed entry
// already is that code.
QString AcrescentarCodigo(const QString& lista, const QString& codigo);

// The text as a LIKE pattern that matches only itself: "\", "%" and "_"
// are escaped with "\" (the statements say ESCAPE '\').
QString SemCuringas(const QString& texto);

// Where an editor looks a typed code up.
struct TConsultaCodigo {
    QString tabela;
    QString campoPesquisa;
    QString campoRetorno;   // the description; only the look-up needs it
    QString codigoTabela;   // general table number (NUM_TA), when set
    QString codigoProdutos; // product filter of the standardisation search
    bool padronizacao = false;
};

// select <retorno>, <codigo> from <tabela> where <codigo> like :CODIGO
// escape '\' [and PROD_PA / PROD_PP like :PRODUTOS] [and num_ta = :NUM_TA]
// (the texts cast as TextoLivre says);
// the typed code is bound without wildcards, so "%" finds only a code "%".
TSqlComando MontarConsultaDescricao(const TConsultaCodigo& consulta, const QString& codigo);
// select count(*) as NumReg from <tabela> where <codigo> like :CODIGO
// escape '\' [and num_ta = :NUM_TA].
TSqlComando MontarValidacaoCodigo(const TConsultaCodigo& consulta, const QString& codigo);

} // namespace Search
