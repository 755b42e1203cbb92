#pragma once

#include "app/DemoInstallation.h"
#include "tests/fixtures/FirebirdServer.h"

#include <QStringList>
#include <memory>

class TSQLConnection;

// The demo's databases on the local Firebird server, with generated orders,
// dropped at the end.
struct TServerDatabases {
    TServerDemo demo;
    FirebirdServer server;
    QStringList files;
    int orders = 0;

    // Raises as TServerDemo::CreateDatabases does.
    void Create(const FirebirdServer& local, int generatedOrders);
    // The same databases, reached through port instead of the server's own.
    TServerDemo Through(quint16 port) const;
    std::unique_ptr<TSQLConnection> Connect() const;
    ~TServerDatabases();

    // What the scans left: per box of the generated orders, whether it was
    // updated, by which conveyor, its sector rows, stock movements, tracking
    // rows and production postings, with its item's state; then the number
    // of change-log lines.
    QStringList State() const;
};
