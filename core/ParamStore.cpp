/*
 * Reads and writes PARAM rows through one-shot queries built from three fixed statements, all
 * sharing the GRUPO and PARAM parameters that bindKey binds. WriteParam first runs the select on a
 * query, then reuses that same query for the insert or update it chose. FormatAccountCode is
 * separate, pure text handling.
 */
#include "core/ParamStore.h"

#include "core/Dialogs.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"

namespace {

const QString kSelect = QStringLiteral("select VALOR_PA from PARAM\n"
                                       "where GRUPO_PA=:GRUPO\n"
                                       "and PARAM_PA=:PARAM");
const QString kInsert = QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA)\n"
                                       "values (:GRUPO, :PARAM, :VALOR)");
const QString kUpdate = QStringLiteral("update PARAM set VALOR_PA=:VALOR\n"
                                       "where GRUPO_PA=:GRUPO\n"
                                       "and PARAM_PA=:PARAM");

void bindKey(TSQLQuery& q, const QString& group, const QString& key) {
    q.ParamByName(QStringLiteral("GRUPO")).setAsString(group);
    q.ParamByName(QStringLiteral("PARAM")).setAsString(key);
}

} // namespace

namespace ParamStore {

QString ReadParam(TSQLConnection& connection, const QString& group, const QString& key) {
    TOneShotQuery q(&connection, kSelect);
    bindKey(q, group, key);
    try {
        q.Open();
    } catch (const EDatabaseError&) {
        Dialogs::Error(
            QStringLiteral("Erro ao abrir a tabela PARAM\rVerifique a Conexão com o Banco de Dados."));
        throw;
    }
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("VALOR_PA")).AsString();
}

int ReadParamInt(TSQLConnection& connection, const QString& group, const QString& key) {
    bool ok = false;
    const int value = ReadParam(connection, group, key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void WriteParam(TSQLConnection& connection, const QString& group, const QString& key, const QString& value) {
    TOneShotQuery q(&connection, kSelect);
    bindKey(q, group, key);
    // Unlike in ReadParam, a failing select here is raised without a message.
    q.Open();
    q.SetSQL(q.Eof() ? kInsert : kUpdate);
    bindKey(q, group, key);
    // An empty value is stored as empty text, not as null.
    q.ParamByName(QStringLiteral("VALOR")).setAsString(value.isNull() ? QString(QLatin1String("")) : value);
    q.ExecSQL();
}

QString FormatAccountCode(const QString& code, const QString& format) {
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return code;
    QString result;
    int c = 0;
    // Example: code "1234" with format "010201" takes widths 1, 2 and 1, giving "1", then "1.23",
    // then "1.23.4". A level wider than the digits left takes only those, so "12" with "0102"
    // gives "1.2". A trailing odd character of the format is never read.
    for (int f = 0; f + 2 <= format.size() && c < code.size(); f += 2) {
        bool ok = false;
        int n = format.mid(f, 2).toInt(&ok);
        if (!ok || n <= 0)
            return code;
        n = qMin(n, code.size() - c);
        if (!result.isEmpty())
            result += QLatin1Char('.');
        result += code.mid(c, n);
        c += n;
    }
    return result;
}

} // namespace ParamStore
