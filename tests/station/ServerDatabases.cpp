/*
 * Builds two uniquely named Firebird databases, one erp and one access, on a local test server and
 * fills them with generated orders through TServerDemo::CreateDatabases. The destructor drops them
 * again. Create must run first, because it sets the server, the order count, the demo's connection
 * strings and the file paths that every other method reads. Through gives the same databases under
 * a forwarded port, Connect gives a connection to the erp database, and State uses that connection
 * to report what each generated box holds.
 */
#include "ServerDatabases.h"

#include "db/Exception.h"
#include "db/SQLConnection.h"

#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

void TServerDatabases::Create(const FirebirdServer& local, int generatedOrders) {
    server = local;
    orders = generatedOrders;
    // A random UUID in Id128 form gives each fixture its own pair of file names, so fixtures never
    // share databases.
    const QString name = QStringLiteral("outage-") + QUuid::createUuid().toString(QUuid::Id128);
    demo.erp = server.database(name + QStringLiteral("-erp.fdb"));
    demo.access = server.database(name + QStringLiteral("-access.fdb"));
    demo.password = server.password;
    // The files are listed in the same order as the databases in the destructor, erp then access,
    // because the two lists are matched by index.
    files = QStringList{server.dataDir + QLatin1Char('/') + name + QStringLiteral("-erp.fdb"),
                        server.dataDir + QLatin1Char('/') + name + QStringLiteral("-access.fdb")};
    demo.CreateDatabases(orders);
}

TServerDemo TServerDatabases::Through(quint16 port) const {
    TServerDemo through = demo;
    const QString direct = QStringLiteral("127.0.0.1:");
    const QString forwarded = QStringLiteral("127.0.0.1/%1:").arg(port);
    through.erp.replace(0, direct.size(), forwarded);
    through.access.replace(0, direct.size(), forwarded);
    return through;
}

std::unique_ptr<TSQLConnection> TServerDatabases::Connect() const {
    // Sets only the parameters, as SYSDBA with the server's password, and the caller owns the
    // connection.
    auto db = std::make_unique<TSQLConnection>();
    db->Params() = QStringList{QStringLiteral("Database=") + demo.erp, QStringLiteral("User_Name=SYSDBA"),
                               QStringLiteral("Password=") + server.password};
    return db;
}

TServerDatabases::~TServerDatabases() {
    const QStringList databases{demo.erp, demo.access};
    for (int i = 0; i < files.size(); ++i) {
        // A missing file is skipped, so a fixture whose Create never ran, or failed before the
        // files existed, drops nothing.
        if (!QFileInfo::exists(files[i]))
            continue;
        TSQLConnection drop;
        drop.Params() =
            QStringList{QStringLiteral("Database=") + databases[i], QStringLiteral("User_Name=SYSDBA"),
                        QStringLiteral("Password=") + server.password};
        try {
            drop.DropDatabase();
        } catch (const Exception& e) {
            ADD_FAILURE() << "dropping " << databases[i].toStdString() << ": " << e.what();
        }
    }
}

QStringList TServerDatabases::State() const {
    using Orders = TGeneratedOrders;
    const auto db = Connect();
    QStringList rows;
    const QString sql = QStringLiteral(
        "select CX.CODIGO_CX, iif(CX.DTATUALIZ_CX is null, 0, 1), CX.ESTEIRA_CX, "
        "(select count(*) from PRODUCAO_SETOR PS where PS.CODCXCOLET_PS = CX.CODIGO_CX), "
        "(select count(*) from PROD_ESTOQUE_MOV M where M.CODIGO_CXCOLET_MV = CX.CODIGO_CX), "
        "(select count(*) from PROD_ESTOQUE_MOV_CXCOL PC where PC.CODIGO_CODCXCOLET_PC = CX.CODIGO_CX), "
        "(select count(*) from PRODUCAO_ESTOQUE PE where PE.CODIGO_CXCOLET_ES = CX.CODIGO_CX), "
        "IT.SIT_IT, iif(IT.DTESTOQUE_IT is null, 0, 1) "
        "from CODCXCOLET CX join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = "
        "CX.ITEMPED_CX "
        "where CX.CODIGO_CX between %1 and %2 order by CX.CODIGO_CX");
    // Covers box codes from order 0, item 1, box 1 up to the last box of the last order, which
    // relies on BoxCode increasing in that order.
    for (const TRow& row : db->Execute(sql.arg(Orders::BoxCode(Orders::Order(0), 1, 1))
                                           .arg(Orders::BoxCode(Orders::Order(orders - 1), Orders::kItems,
                                                                Orders::kBoxesPerItem)))
                               .rows) {
        QStringList values;
        for (const QVariant& v : row)
            values << v.toString().trimmed();
        rows << values.join(QLatin1Char(' '));
    }
    rows << QStringLiteral("log lines: ") + db->Execute(QStringLiteral("select count(*) from LOG_ALTERACOES"))
                                                .rows.value(0)
                                                .value(0)
                                                .toString();
    return rows;
}
