/*
 * Helpers the station shares: splitting sector lists, the zero date, display formats and reading a
 * query's first column.
 */
#include "station/StationRoutines.h"

#include "db/DisplayFormat.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <QRegularExpression>

QStringList SepararSetores(const QString& lista) {
    // Built once and shared by every call.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return lista.split(separators, Qt::SkipEmptyParts);
}

const QDateTime& DataZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

QString FormatarDataCancelamento(const QDateTime& dataCanc) {
    // An invalid QDateTime shows as the zero date.
    return DisplayFormat::FormatDateTime(QStringLiteral("dd/mm hh:mm"),
                                         dataCanc.isValid() ? dataCanc : DataZero());
}

QStringList LerCodigos(TSQLQuery& query) {
    Reopen(query);
    QStringList codigos;
    // Reopen runs the query again, so the list reflects the database now.
    for (; !query.Eof(); query.Next())
        codigos << query.Fields(0).AsString();
    return codigos;
}

QString FormatarSubficha(qint64 talao) {
    return DisplayFormat::FormatFloat(QStringLiteral("0000"), double(talao));
}

QString SemNulo(const QString& text) {
    // A null text becomes a non-null empty one; any other text is returned as is.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
