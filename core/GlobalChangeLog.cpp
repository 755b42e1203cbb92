#include "GlobalChangeLog.h"

#include "LogAlteracoes.h"
#include "SQLQuery.h"
#include "SQLStoredProc.h"
#include "Sistema.h"

TGlobalChangeLog::TGlobalChangeLog(QObject* owner)
    : QObject(owner), stpGravarLog(new TSQLStoredProc(this)), sqlCampoChavePrimaria(new TSQLQuery(this)) {
    stpGravarLog->setObjectName(QStringLiteral("stpGravarLog"));
    stpGravarLog->SetStoredProcName(QStringLiteral("GRAVALOG"));
    sqlCampoChavePrimaria->setObjectName(QStringLiteral("sqlCampoChavePrimaria"));
    sqlCampoChavePrimaria->SQL() = QStringList{
        QStringLiteral("select idx.RDB$FIELD_NAME NOME_CAMPO"),
        QStringLiteral("from RDB$RELATION_CONSTRAINTS tc"),
        QStringLiteral("join RDB$INDEX_SEGMENTS idx on (idx.RDB$INDEX_NAME = tc.RDB$INDEX_NAME)"),
        QStringLiteral("where tc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
        QStringLiteral("and tc.RDB$RELATION_NAME = :NOME_TABELA"),
        QStringLiteral("order by idx.RDB$FIELD_POSITION"),
    };
}

void TGlobalChangeLog::GravarLogAlteracoes(const QString& tabela, TClientDataSet& dataSet) {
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
    const TSistema& sistema = GetSistema();
    const QString usuario = m_usuario.isEmpty() ? sistema.Usuario() : m_usuario;
    stpGravarLog->ParamByName(QStringLiteral("CHAVE")).setAsString(chave.left(30));
    stpGravarLog->ParamByName(QStringLiteral("ARQ")).setAsString(arq.left(25));
    stpGravarLog->ParamByName(QStringLiteral("CAMPO")).setAsString(campo.left(30));
    stpGravarLog->ParamByName(QStringLiteral("USUARIO")).setAsString(usuario.left(20));
    stpGravarLog->ParamByName(QStringLiteral("DATA")).setAsDateTime(sistema.ServerDateTime());
    stpGravarLog->ParamByName(QStringLiteral("VRANT")).setAsString(vrAnt.left(100));
    stpGravarLog->ParamByName(QStringLiteral("VRATU")).setAsString(vrAtu.left(100));
    stpGravarLog->ExecProc();
}
