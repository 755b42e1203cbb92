/*
 * Writes one change-log row per GravarLog call through the GRAVALOG stored procedure. Texts are
 * cut according to the writer's options, and each row is stamped with a time read per row, either
 * from the system context or from a server query on the writer's connection.
 */
#include "core/ChangeLogWriter.h"

#include "core/Sistema.h"
#include "db/IConnectable.h"
#include "db/SQLQuery.h"
#include "db/SQLStoredProc.h"
#include "db/Statements.h"

namespace {

const QString kDataServidor = QStringLiteral("select CURRENT_TIMESTAMP from RDB$DATABASE");

// The widths of GRAVALOG's parameters.
enum Width { kChave = 30, kArq = 25, kCampo = 30, kUsuario = 20, kValor = 100 };

// Keeps the first width characters only when asked; a shorter text comes back unchanged.
QString cut(const QString& text, int width, bool cutIt) {
    return cutIt ? text.left(width) : text;
}

} // namespace

TChangeLogWriter::TChangeLogWriter(QObject* owner, Options options, TSQLConnection* connection)
    : QObject(owner)
    , m_options(options)
    , stpGravarLog(new TSQLStoredProc(this))
    , sqlDataServidor(NewQuery(*this, "sqlDataServidor", kDataServidor)) {
    setObjectName(QStringLiteral("changeLogWriter"));
    stpGravarLog->setObjectName(QStringLiteral("stpGravarLog"));
    stpGravarLog->SetStoredProcName(QStringLiteral("GRAVALOG"));
    if (connection)
        AttachConnection(*this, connection);
}

QDateTime TChangeLogWriter::DataServidor() {
    if (m_options.time == Time::Sistema)
        return GetSistema().ServerDateTime();
    // The query is reopened on each call so that every row reads the server time anew.
    Reopen(*sqlDataServidor);
    return sqlDataServidor->FieldByName(QStringLiteral("CURRENT_TIMESTAMP")).AsDateTime();
}

void TChangeLogWriter::GravarLog(const QString& chave, const QString& arq, const QString& campo,
                                 const QString& usuario, const QString& vrAnt, const QString& vrAtu) {
    // KeyUserValues cuts key, user and values; AllColumns cuts those and also the table and field
    // names.
    const bool some = m_options.cut != Cut::None;
    const bool all = m_options.cut == Cut::AllColumns;
    stpGravarLog->ParamByName(QStringLiteral("CHAVE")).setAsString(cut(chave, kChave, some));
    stpGravarLog->ParamByName(QStringLiteral("ARQ")).setAsString(cut(arq, kArq, all));
    stpGravarLog->ParamByName(QStringLiteral("CAMPO")).setAsString(cut(campo, kCampo, all));
    stpGravarLog->ParamByName(QStringLiteral("USUARIO")).setAsString(cut(usuario, kUsuario, some));
    // DataServidor runs once per row, so in Connection mode each row costs one extra query.
    stpGravarLog->ParamByName(QStringLiteral("DATA")).setAsDateTime(DataServidor());
    stpGravarLog->ParamByName(QStringLiteral("VRANT")).setAsString(cut(vrAnt, kValor, some));
    stpGravarLog->ParamByName(QStringLiteral("VRATU")).setAsString(cut(vrAtu, kValor, some));
    stpGravarLog->ExecProc();
}
