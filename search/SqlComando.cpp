/*
 * Carries a built statement into the database layer. The text is set first, then each parameter is
 * bound by name with a setter chosen from its QVariant type. ConferirNome screens the names that
 * screens write into the text.
 */
#include "search/SqlComando.h"

#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"

#include <QRegularExpression>

namespace Search {

void TSqlComando::Aplicar(TSQLQuery& query) const {
    query.Close();
    query.SetSQL(Texto());
    for (const auto& p : parametros) {
        TParam& param = query.ParamByName(p.first);
        // Int and LongLong values bind as a large integer and Double as a float. Anything else,
        // such as the '%text%' strings, binds as text.
        switch (p.second.type()) {
        case QVariant::LongLong:
        case QVariant::Int:
            param.setAsLargeInt(p.second.toLongLong());
            break;
        case QVariant::Double:
            param.setAsFloat(p.second.toDouble());
            break;
        default:
            param.setAsString(p.second.toString());
        }
    }
}

QString TextoLivre(const char* parametro) {
    // twice kMaxTexto: the wildcards' escapes may double a text
    return QStringLiteral("cast(:%1 as varchar(8191))").arg(QLatin1String(parametro));
}

void TSqlComando::Abrir(TSQLQuery& query, TClientDataSet& dataSet) const {
    // The dataset is closed and its index cleared first, so a sort chosen earlier by a title click
    // does not reorder the new rows.
    dataSet.Close();
    dataSet.SetIndexFieldNames({});
    Aplicar(query);
    dataSet.Open(); // the provider copies the rows and closes the query
}

void ConferirNome(const QString& nome, const QString& propriedade) {
    // Accepts "COD_CL" or "c.COD_CL". "COD CL", "1A", "a.b.c" and an empty name all raise.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!plain.match(nome).hasMatch())
        throw Exception(
            QStringLiteral("A propriedade %1 não contém um nome válido: \"%2\".").arg(propriedade, nome));
}

} // namespace Search
