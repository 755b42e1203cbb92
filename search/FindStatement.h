#pragma once

#include "search/FindDescription.h"

#include <QVariant>

namespace Search {

// What stopped the typed text from becoming a condition.
enum class TFindProblem { None, NotNumeric, InvalidDate };

// The user's texts for those problems: "Você deve fornecer valores
// numéricos." and "A data fornecida não é válida.".
QString ProblemText(TFindProblem problem);

// The search the user asked for: the entry chosen in "Pesquisa por" (-1:
// none), the text of "Conteúdo:" and "Sub-Procura?".
struct TFindRequest {
    int field = -1;
    QString text;
    bool subProcura = false;
    bool comWhere = false; // the caller's statement already filters
};

// The statement a search runs. The typed text never enters the statement:
// the condition compares with the parameter TEXTO, whose value is Value.
struct TFindStatement {
    QStringList lines;
    QString connector; // "WHERE" or "AND"
    bool hasValue = false;
    QVariant value;
    TFindProblem problem = TFindProblem::None;
};

extern const char* const kValueParam; // "TEXTO"

// "AND" when the caller says its statement filters, or when a line before
// the condition already holds WHERE; "WHERE" otherwise.
QString Connector(const QStringList& linesBeforeCondition, bool comWhere);

// The description's statement lines with the request's condition and order.
// The condition goes before a GROUP BY line, or at the end; the order
// (the chosen column) always last:
// - STR: a prefix search is UPPER(column) STARTING WITH UPPER(:TEXTO), which
//   an index on UPPER(column) serves; a sub-search, or a text holding the
//   wildcards % or _, is UPPER(column) LIKE UPPER(:TEXTO) with the % added;
// - COT: as STR on d.nome_re (b.nome_re for the column nome_re);
// - INT: column = :TEXTO, the text read as a whole number; any other text is
//   NotNumeric, and neither condition nor order is added;
// - TIM: column = :TEXTO, the text read as day/month/year; any other text is
//   InvalidDate, and only the order is added.
// A STR entry on DESCLINHATP searches and orders by T.DESC_TA.
TFindStatement MontarCondicao(const TPesquisa& pesquisa, const QVector<TFindField>& fields,
                              const TFindRequest& request);

} // namespace Search
