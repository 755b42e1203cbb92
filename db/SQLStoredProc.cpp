/*
 * Reads a stored procedure's parameters from the system tables when first needed and runs it.
 * describe fills the parameter list, inputs first, then outputs, and builds an "execute procedure"
 * statement with one named placeholder per input. ExecProc runs that statement with the same list
 * and copies the first result row into the outputs. Changing the procedure name clears the
 * description, so the next Params, InputCount or ExecProc reads it again.
 */
#include "db/SQLStoredProc.h"

#include "db/Exception.h"
#include "db/SQLConnection.h"

#include <QRegularExpression>

TSQLStoredProc::TSQLStoredProc(QObject* parent, TSQLConnection* connection)
    : QObject(parent), m_connection(connection) {}

void TSQLStoredProc::SetStoredProcName(const QString& name) {
    // The same name keeps both the description and any values already set.
    if (name == m_name)
        return;
    m_name = name;
    m_described = false;
    m_params.Clear();
}

TSQLConnection& TSQLStoredProc::connection() const {
    // m_connection is a QPointer, so it is null when never set or after the connection is
    // destroyed.
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(objectName()));
    return *m_connection;
}

TParams& TSQLStoredProc::Params() {
    describe();
    return m_params;
}

int TSQLStoredProc::InputCount() {
    describe();
    return m_inputs;
}

void TSQLStoredProc::describe() {
    if (m_described)
        return;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // The name is put into the statement text unquoted, so only a plain identifier is accepted.
    if (!identifier.match(m_name).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid stored procedure name '%1'").arg(m_name));
    TParams byName;
    // The look-up uses the name in upper case.
    byName.Add(QStringLiteral("NAME")).setAsString(m_name.toUpper());
    const TSQLResult r = connection().Execute(
        QStringLiteral("select trim(rdb$parameter_name), rdb$parameter_type from rdb$procedure_parameters"
                       " where rdb$procedure_name = :NAME order by rdb$parameter_type, rdb$parameter_number"),
        byName);
    const TSQLResult exists = connection().Execute(
        QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = :NAME"), byName);
    // A procedure without parameters yields no parameter rows, so its existence is checked on its
    // own.
    if (exists.rows.isEmpty())
        throw EDatabaseError(QStringLiteral("Stored procedure %1 not found").arg(m_name));

    m_params.Clear();
    QStringList inputs;
    m_inputs = 0;
    for (const TRow& row : r.rows) {
        const QString name = row[0].toString();
        m_params.Add(name);
        // Type 0 marks an input; because rows are ordered by type, inputs come first, and m_inputs
        // is also the index of the first output.
        if (row[1].toInt() == 0) {
            inputs << QLatin1Char(':') + name;
            ++m_inputs;
        }
    }
    m_statement = QStringLiteral("execute procedure ") + m_name;
    if (!inputs.isEmpty())
        m_statement += QLatin1Char('(') + inputs.join(QStringLiteral(", ")) + QLatin1Char(')');
    m_described = true;
}

void TSQLStoredProc::ExecProc() {
    describe();
    const TSQLResult r = connection().Execute(m_statement, m_params);
    if (r.rows.isEmpty())
        return;
    const TRow& outputs = r.rows.first();
    // Output column i goes to parameter m_inputs + i; columns beyond the last parameter are
    // ignored.
    for (int i = 0; i < outputs.size() && m_inputs + i < m_params.Count(); ++i)
        m_params[m_inputs + i].SetValue(outputs[i]);
}
