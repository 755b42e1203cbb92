/*
 * Hands change-log work to a TLogAlteracoes built for each call over the primary-key query. Every
 * row is written through the one TChangeLogWriter this object owns. GravarLogAlteracoes gives
 * TLogAlteracoes a callback into GravarLog, so each changed field reaches that writer with the
 * same choice of user. CamposChaveLog passes an empty callback because it only reads key fields.
 */
#include "core/GlobalChangeLog.h"

#include "core/ChangeLogWriter.h"
#include "core/LogAlteracoes.h"
#include "core/Sistema.h"
#include "db/Statements.h"

namespace {

// Lists the primary-key columns of the table named by NOME_TABELA from the InterBase/Firebird
// system tables, in key position order. A composite key's fields therefore come back in their
// declared order.
const QString kCampoChavePrimaria =
    QStringLiteral("select idx.RDB$FIELD_NAME NOME_CAMPO\n"
                   "from RDB$RELATION_CONSTRAINTS tc\n"
                   "join RDB$INDEX_SEGMENTS idx on (idx.RDB$INDEX_NAME = tc.RDB$INDEX_NAME)\n"
                   "where tc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'\n"
                   "and tc.RDB$RELATION_NAME = :NOME_TABELA\n"
                   "order by idx.RDB$FIELD_POSITION");

} // namespace

TGlobalChangeLog::TGlobalChangeLog(QObject* owner)
    : QObject(owner)
    , m_writer(new TChangeLogWriter(this, {}))
    , sqlCampoChavePrimaria(NewQuery(*this, "sqlCampoChavePrimaria", kCampoChavePrimaria)) {}

void TGlobalChangeLog::GravarLogAlteracoes(const QString& tabela, TClientDataSet& dataSet) {
    // The temporary TLogAlteracoes lives until the end of the full expression, so the callback
    // capturing this stays valid for the whole GravarLogAlteracoes call.
    TLogAlteracoes(*sqlCampoChavePrimaria, [this](const QString& chave, const QString& arq,
                                                  const QString& campo, const QString& vrAnt,
                                                  const QString& vrAtu) {
        GravarLog(chave, arq, campo, vrAnt, vrAtu);
    }).GravarLogAlteracoes(tabela, dataSet);
}

void TGlobalChangeLog::CamposChaveLog(TClientDataSet& dataSet, QStringList& lista, const QString& tabela) {
    TLogAlteracoes(*sqlCampoChavePrimaria, {}).CamposChaveLog(dataSet, lista, tabela);
}

QString TGlobalChangeLog::ChaveLog(TClientDataSet& changes, const QStringList& keyFields) const {
    return TLogAlteracoes::ChaveLog(changes, keyFields);
}

void TGlobalChangeLog::GravarLog(const QString& chave, const QString& arq, const QString& campo,
                                 const QString& vrAnt, const QString& vrAtu) {
    // An empty m_usuario is resolved at each write, so a change of the system context's user
    // between writes is picked up. A name set through SetUsuario always takes precedence.
    m_writer->GravarLog(chave, arq, campo, m_usuario.isEmpty() ? GetSistema().Usuario() : m_usuario, vrAnt,
                        vrAtu);
}
