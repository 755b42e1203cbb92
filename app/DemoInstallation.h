#pragma once

#include <QString>
#include <QTextStream>

class TSQLConnection;

// Generated orders of a busy packing line (schema/demo/boxes.sql), added to
// a database that holds the demo's data: every order has three items of
// twelve boxes each; boxes 1 to 8 of an item were read two days ago, 9 to 12
// are pending. Every fourth order is a ready-delivery order.
struct TGeneratedOrders {
    static constexpr int kFirstOrder = 50000;
    static constexpr int kMaxOrders = 49999; // box codes stay within the 7 digits of a label
    static constexpr int kItems = 3;
    static constexpr int kBoxesPerItem = 12;
    static constexpr int kReadBoxes = 8;
    static constexpr int kBoxesPerOrder = kItems * kBoxesPerItem;

    // Loads `orders` orders from kFirstOrder on, committing every few
    // hundred orders. Raises Exception for a count out of range.
    static void Load(TSQLConnection& erp, int orders);
    // The n-th generated order (0-based), and what it is.
    static int Order(int n) { return kFirstOrder + n; }
    static bool IsReadyDelivery(int order) { return order % 4 == 0; }
    static QString OrderNumber(int order);
    // Box `box` (1-12) of item `item` (1-3) of an order, and its sub-ticket label.
    static qint64 BoxCode(int order, int item, int box);
    static QString Label(int order, int item, int box);
};

// The demo's two databases on a Firebird server, shared by several
// stations, each with an installation folder of its own.
struct TServerDemo {
    QString erp;      // "host:path" of the ERP database
    QString access;   // "host:path" of the access database
    QString password; // SYSDBA's on that server

    // Creates both databases through the server with the demo's data and
    // `generatedOrders` generated orders. Raises when either exists.
    void CreateDatabases(int generatedOrders) const;
    // A station's folder: settings that point at the server's databases, its
    // conveyor, and the password in Segredos.ini (readable by its owner only).
    void CreateStation(const QString& folder, const QString& conveyor) const;
};

// A complete installation to try the station on: Parametros.ini,
// Sorvane.Ini and the ERP and access databases, embedded, with realistic data
// under <folder>/bdados/. Refuses (raising Exception, changing nothing) when
// the folder already holds an installation; a failure half-way removes what
// it made.
class DemoInstallation {
public:
    explicit DemoInstallation(QString folder);

    const QString& Folder() const { return m_folder; }
    bool Exists() const;
    // Also loads `generatedOrders` generated orders into the ERP database.
    void Create(int generatedOrders = 0);
    // The sample barcodes and the verdict each should give, as a table.
    void PrintBarcodes(QTextStream& out) const;

private:
    void createDatabase(const QString& iniPath, const QStringList& scripts, int generatedOrders) const;

    QString m_folder;
};
