#pragma once

#include <QObject>

class TSQLConnection;
class TSQLStoredProc;
class TSQLQuery;
class QDateTime;

// The one writer of change-log rows: every GRAVALOG call of the program goes
// through here. Callers differ in two ways only, chosen when the writer is
// made:
//  - how texts are cut: to the widths of the log's columns (key 30, table
//    25, field 30, user 20, values 100), or only key, user and values (the
//    parameter log, whose table and field names are always short), or not
//    at all (the station, whose texts always fit);
//  - where the row's time comes from: the system context's server time, or
//    the server time read on the writer's own connection.
class TChangeLogWriter : public QObject {
    Q_OBJECT
public:
    enum class Cut { None, KeyUserValues, AllColumns };
    enum class Time { Sistema, Connection };

    struct Options {
        Cut cut = Cut::AllColumns;
        Time time = Time::Sistema;
    };

    // The writer's statements are named children of owner; they take the
    // owner's connection (ConnectDataModule) unless one is given here.
    TChangeLogWriter(QObject* owner, Options options, TSQLConnection* connection = nullptr);

    // Key, table, field, user, value before, value after: one row.
    void GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& usuario,
                   const QString& vrAnt, const QString& vrAtu);

    // The server's time as this writer stamps its rows.
    QDateTime DataServidor();

private:
    Options m_options;
    TSQLStoredProc* stpGravarLog;
    TSQLQuery* sqlDataServidor;
};
