#pragma once

#include <QDateTime>
#include <QObject>

class TChangeLogWriter;
class TSQLConnection;

// Writes single change-log rows (TChangeLogWriter) with the database
// server's time read on its own connection and the login name it was
// created with.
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

private:
    TChangeLogWriter* m_writer;
    QString m_usuario;
};
