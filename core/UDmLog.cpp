#include "UDmLog.h"

#include "IConnectable.h"
#include "SQLQuery.h"
#include "SQLStoredProc.h"

TdmLog::TdmLog(QObject* owner, const QString& usuario, TSQLConnection* connection)
    : QObject(owner)
    , sqlDataServidor(new TSQLQuery(this))
    , stpGravarLog(new TSQLStoredProc(this))
    , m_usuario(usuario) {
    setObjectName(QStringLiteral("dmLog"));
    sqlDataServidor->setObjectName(QStringLiteral("sqlDataServidor"));
    sqlDataServidor->SetSQL(QStringLiteral("select CURRENT_TIMESTAMP from RDB$DATABASE"));
    stpGravarLog->setObjectName(QStringLiteral("stpGravarLog"));
    stpGravarLog->SetStoredProcName(QStringLiteral("GRAVALOG"));
    AttachConnection(*this, connection);
}

QDateTime TdmLog::DataServidor() {
    sqlDataServidor->Close();
    sqlDataServidor->Open();
    return sqlDataServidor->FieldByName(QStringLiteral("CURRENT_TIMESTAMP")).AsDateTime();
}

void TdmLog::GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& vrAnt,
                       const QString& vrAtu) {
    stpGravarLog->ParamByName(QStringLiteral("CHAVE")).setAsString(chave.left(30));
    stpGravarLog->ParamByName(QStringLiteral("ARQ")).setAsString(arq);
    stpGravarLog->ParamByName(QStringLiteral("CAMPO")).setAsString(campo);
    stpGravarLog->ParamByName(QStringLiteral("USUARIO")).setAsString(m_usuario.left(20));
    stpGravarLog->ParamByName(QStringLiteral("DATA")).setAsDateTime(DataServidor());
    stpGravarLog->ParamByName(QStringLiteral("VRANT")).setAsString(vrAnt.left(100));
    stpGravarLog->ParamByName(QStringLiteral("VRATU")).setAsString(vrAtu.left(100));
    stpGravarLog->ExecProc();
}
