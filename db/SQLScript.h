#pragma once

#include <QString>
#include <QVector>

class TSQLConnection;

// Runs a script of the kind isql-fb reads: statements ended by the current
// terminator (";" until "SET TERM" changes it), "COMMIT" lines, comments.
// As in isql, DDL commits on its own and data statements gather in one
// transaction until COMMIT or the end of the script. Any failure rolls back
// the open transaction and raises EDatabaseError naming the script line.
class TSQLScript {
public:
    struct Statement {
        QString text;
        int line = 0; // where it starts, from 1
    };

    static QVector<Statement> Split(const QString& script);
    static void Run(TSQLConnection& connection, const QString& script);
};
