/*
 * Connects the statement builder to the database layer: PrepararConsulta turns a request into SQL
 * and a bound TEXTO value on a query, while the other helpers pick the catalogue entry for the
 * user's branches, its connection and a field by its caption.
 */
#include "search/FindSearch.h"

#include "core/Dialogs.h"
#include "core/DmIbAcesso.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"

namespace Search {

TFindProblem PrepararConsulta(TSQLQuery& query, const TPesquisa& pesquisa, const QVector<TFindField>& fields,
                              const TFindRequest& request) {
    // Closed first, so the SQL text and parameter are replaced on a query that is not open.
    query.Close();
    const TFindStatement statement = MontarCondicao(pesquisa, fields, request);
    query.SQL() = statement.lines;
    if (statement.hasValue) {
        TParam& param = query.ParamByName(QLatin1String(kValueParam));
        // The QVariant type set by MontarCondicao picks the binding: LongLong from INT, Date from
        // TIM, a string otherwise.
        switch (statement.value.type()) {
        case QVariant::LongLong:
            param.setAsLargeInt(statement.value.toLongLong());
            break;
        case QVariant::Date:
            param.setAsDate(statement.value.toDate());
            break;
        default:
            param.setAsString(statement.value.toString());
            break;
        }
    }
    if (statement.problem == TFindProblem::NotNumeric)
        Dialogs::Information(ProblemText(statement.problem));
    else if (statement.problem == TFindProblem::InvalidDate)
        Dialogs::Error(ProblemText(statement.problem));
    TSistema::Get().DumpQuerySql(query);
    return statement.problem;
}

TSQLConnection* CatalogueConnection(const TFindCatalogueEntry& entry) {
    TSistema& sistema = TSistema::Get();
    // Falls back to the main connection when no access data module exists.
    if (entry.accessDatabase && sistema.DmIbAcesso())
        return sistema.DmIbAcesso()->connLogin;
    return &sistema.MainConnection();
}

std::optional<TFindCatalogueEntry> CatalogueEntryForUser(int number) {
    // Only the two branch entries ask the access database.
    const bool byBranch = number == 15 || number == 20;
    return CatalogueEntry(number, byBranch ? TSistema::Get().UserBranches() : QStringList());
}

int FieldByCaption(const QVector<TFindField>& fields, const QString& caption) {
    // Both sides lose "&" and surrounding blanks, so "&Nome " matches "nome"; the first match
    // wins.
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).trimmed(); };
    for (int i = 0; i < fields.size(); ++i)
        if (plain(fields[i].caption).compare(plain(caption), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace Search
