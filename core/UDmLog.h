#pragma once

#include <QDateTime>
#include <QObject>

class TSQLConnection;
class TSQLQuery;
class TSQLStoredProc;

// Writes single change-log rows through the GRAVALOG procedure, with the
// database server's time and the login name it was created with.
class TdmLog : public QObject {
    Q_OBJECT
public:
    TdmLog(QObject* owner, const QString& usuario, TSQLConnection* connection);

    // Key, table, field, value before, value after. The key is cut to 30
    // characters, the user to 20, the values to 100; table and field go as
    // given.
    void GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& vrAnt,
                   const QString& vrAtu);
    QDateTime DataServidor();

    TSQLQuery* sqlDataServidor;
    TSQLStoredProc* stpGravarLog;

private:
    QString m_usuario;
};
