// Four stations on one database of the local Firebird server: sorvane-scan
// processes on conveyors 01 to 04 scan the pending boxes of the same
// generated orders at once, each station its own box of every item, so they
// share orders, items and tickets but never a box. Every box must be
// accepted and written exactly once, the last box of a ready-delivery item
// must put the item into the stock (changed and logged once), and no
// station may see a lock error.
#include "app/DemoInstallation.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "tests/fixtures/FirebirdServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

// 24 generated orders are scanned by four stations, and every item of every order gives one
// pending box to each station.
constexpr int kOrders = 24;
constexpr int kStations = 4;
// Station s scans box kFirstPending + s of every item.
constexpr int kFirstPending = TGeneratedOrders::kReadBoxes + 1;
static_assert(kFirstPending + kStations - 1 == TGeneratedOrders::kBoxesPerItem,
              "the stations scan every pending box between them");
// Far beyond what a run takes; only a hung station reaches it.
constexpr int kRunTimeoutMs = 15 * 60 * 1000;

// An accepted scan must show this verdict, and any other success text it shows must come from
// kAccepted.
const QString kBoxAccepted = QStringLiteral("Etiqueta Atualizada.");
// Verdicts an accepted box may show.
const QStringList kAccepted{kBoxAccepted, QStringLiteral("Pedido Concluído!")};

// Turns a 0-based station index into a two-digit conveyor: 0 gives "01" and 3 gives "04".
QString Conveyor(int station) {
    return QStringLiteral("%1").arg(station + 1, 2, 10, QLatin1Char('0'));
}

// Order number, '|', then the item padded to three digits (item 7 gives "|007"); it must match the
// keys that the ITENSPV queries build with PEDIDO_IT || '|' || ITEM_IT.
QString ItemKey(int order, int item) {
    return TGeneratedOrders::OrderNumber(order) + QLatin1Char('|') +
           QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0'));
}

// One pending box, with the station that scans it.
struct TBox {
    int order;
    int item;
    int box;
    int station;
    qint64 Code() const { return TGeneratedOrders::BoxCode(order, item, box); }
    QString Label() const { return TGeneratedOrders::Label(order, item, box); }
    bool ReadyDelivery() const { return TGeneratedOrders::IsReadyDelivery(order); }
};

// One sorvane-scan run. Input and output go through files, so that the
// four processes never wait on this one to feed or drain a pipe.
struct TStationRun {
    // Also SORVANE_HOME for the process, and the folder holding its three files.
    QString folder;
    QStringList barcodes;
    std::unique_ptr<QProcess> process;
    bool finished = false;
    int exitCode = -1;
    // Output lines that parsed as JSON objects go to scans, the others to badLines, and errors
    // holds the whole of stderr.
    QVector<QJsonObject> scans;
    QStringList badLines;
    QString errors;

    QString file(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }

    // Writes the station's barcodes one per line, ending with a newline so the last one is
    // terminated. It then starts sorvane-scan with no arguments and its home set to the station
    // folder. If the input file cannot be written, the assert returns early with no process, and
    // Wait then does nothing.
    void Start(const QString& scanPath) {
        QFile input(file("barcodes.txt"));
        ASSERT_TRUE(input.open(QIODevice::WriteOnly)) << input.errorString().toStdString();
        input.write((barcodes.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        input.close();
        process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), folder);
        process->setProcessEnvironment(env);
        process->setStandardInputFile(file("barcodes.txt"));
        process->setStandardOutputFile(file("scans.jsonl"));
        process->setStandardErrorFile(file("stderr.txt"));
        process->start(scanPath, QStringList());
    }

    // finished is true only for a normal exit within the timeout. A station still running after
    // that is killed and its exit code is set to -1, yet its output is still read, so partial
    // results are reported.
    void Wait(int timeoutMs) {
        if (!process)
            return;
        finished = process->waitForFinished(timeoutMs) && process->exitStatus() == QProcess::NormalExit;
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
        exitCode = finished ? process->exitCode() : -1;
        QFile out(file("scans.jsonl"));
        if (out.open(QIODevice::ReadOnly))
            for (const QByteArray& line : out.readAll().split('\n')) {
                // Empty lines are skipped, among them the one after the final newline.
                if (line.isEmpty())
                    continue;
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
                if (error.error != QJsonParseError::NoError || !doc.isObject())
                    badLines << QString::fromUtf8(line);
                else
                    scans << doc.object();
            }
        QFile err(file("stderr.txt"));
        if (err.open(QIODevice::ReadOnly))
            errors = QString::fromUtf8(err.readAll());
    }
};

// Collects what differs, and reports it once, with the first few cases.
class TMismatches {
public:
    // Counts every case but prints only the first 12, in a single expectation for the whole check.
    explicit TMismatches(QString what) : m_what(std::move(what)) {}
    void Add(const QString& text) { m_list << text; }
    void Report() const {
        EXPECT_TRUE(m_list.isEmpty())
            << m_what.toStdString() << ": " << m_list.size() << " cases, first:\n  "
            << QStringList(m_list.mid(0, 12)).join(QStringLiteral("\n  ")).toStdString();
    }

private:
    QString m_what;
    QStringList m_list;
};

// A check on the database: a query whose first column names what a row
// belongs to (a box, an item, a log key) and whose other columns are joined
// with blanks, and the rows every scanned box should leave under its key.
struct TBoxCheck {
    // The expected function returns a key and the exact list of rows that key must have; an empty
    // list means no rows at all.
    const char* what;
    QString sql;
    std::function<QPair<QString, QStringList>(const TBox&)> expected;
};

} // namespace

class MultiStation : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a local server the test is skipped. Each run uses its own database names, built
        // from a UUID, so runs never share data.
        server = FirebirdServer::local();
        if (!server.available)
            GTEST_SKIP() << server.reason.toStdString();
        ASSERT_TRUE(folders.isValid());
        const QString name = QStringLiteral("multi-") + QUuid::createUuid().toString(QUuid::Id128);
        demo.erp = server.database(name + QStringLiteral("-erp.fdb"));
        demo.access = server.database(name + QStringLiteral("-access.fdb"));
        demo.password = server.password;
        // Paths on the server's data folder, used only by TearDown to check that a database was
        // ever created before dropping it.
        files = QStringList{server.dataDir + QLatin1Char('/') + name + QStringLiteral("-erp.fdb"),
                            server.dataDir + QLatin1Char('/') + name + QStringLiteral("-access.fdb")};
        try {
            // A failure to create the databases fails the test before any station starts.
            demo.CreateDatabases(kOrders);
        } catch (const Exception& e) {
            FAIL() << "creating the server databases: " << e.what();
        }
        // The test's own connection, as SYSDBA on the ERP database, used for the checks before and
        // after the run.
        db.Params() = QStringList{QStringLiteral("Database=") + demo.erp, QStringLiteral("User_Name=SYSDBA"),
                                  QStringLiteral("Password=") + server.password};
    }

    // The databases go whatever happened, after every station has stopped.
    void TearDown() override {
        // Stations still running are killed first, so no database is dropped under a live station.
        for (TStationRun& run : runs)
            if (run.process && run.process->state() != QProcess::NotRunning) {
                run.process->kill();
                run.process->waitForFinished();
            }
        db.Close();
        const QStringList databases{demo.erp, demo.access};
        for (int i = 0; i < databases.size(); ++i) {
            // Skipped when SetUp stopped before naming the databases, or when the file was never
            // created.
            if (databases[i].isEmpty() || !QFileInfo::exists(files[i]))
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

    // Rows of a query, each row's values trimmed and joined by blanks, under
    // the text of its first column.
    QHash<QString, QStringList> Rows(const QString& sql) {
        QHash<QString, QStringList> rows;
        for (const TRow& row : db.Execute(sql).rows) {
            QStringList values;
            for (int i = 1; i < row.size(); ++i)
                values << (row[i].isValid() ? row[i].toString().trimmed() : QStringLiteral("<null>"));
            rows[row.value(0).toString().trimmed()] << values.join(QLatin1Char(' '));
        }
        return rows;
    }

    FirebirdServer server;
    TServerDemo demo;
    QStringList files;
    TSQLConnection db;
    QTemporaryDir folders;
    std::array<TStationRun, kStations> runs;
};

TEST_F(MultiStation, FourStationsScanTheBoxesOfSharedOrdersAtOnceAndEachBoxIsWrittenOnce) {
    // One box for each order, item and station; the list runs by order, then item, so each station
    // gets its barcodes in that order.
    QVector<TBox> boxes;
    for (int n = 0; n < kOrders; ++n)
        for (int item = 1; item <= TGeneratedOrders::kItems; ++item)
            for (int s = 0; s < kStations; ++s)
                boxes.push_back({TGeneratedOrders::Order(n), item, kFirstPending + s, s});
    const int lastOrder = TGeneratedOrders::Order(kOrders - 1);
    // A range clause from box 1 of item 1 of the first order to the last box of the last item of
    // the last order, used to limit the box queries to the generated orders.
    const QString codes = QStringLiteral("between %1 and %2")
                              .arg(TGeneratedOrders::BoxCode(TGeneratedOrders::Order(0), 1, 1))
                              .arg(TGeneratedOrders::BoxCode(lastOrder, TGeneratedOrders::kItems,
                                                             TGeneratedOrders::kBoxesPerItem));
    const QString orders = QStringLiteral("between '%1' and '%2'")
                               .arg(TGeneratedOrders::OrderNumber(TGeneratedOrders::Order(0)),
                                    TGeneratedOrders::OrderNumber(lastOrder));

    // What the boxes and items are, before the stations touch them.
    const QHash<QString, QStringList> tickets =
        Rows(QStringLiteral("select PEDIDO_IT || '|' || ITEM_IT, PROG_IT, FICHA_IT from ITENSPV "
                            "where PEDIDO_IT ") +
             orders);
    // Each box's grid as "sizes/pairs", read before the run so the expected postings can be built
    // from it.
    const QHash<QString, QStringList> grids =
        Rows(QStringLiteral(
                 "select CODIGO_CX, NUMERACAO_CX || '/' || QTPARES_CX from CODCXCOLET where CODIGO_CX ") +
             codes);
    ASSERT_EQ(tickets.size(), kOrders * TGeneratedOrders::kItems);
    for (const TBox& box : boxes)
        ASSERT_EQ(grids.value(QString::number(box.Code())).size(), 1) << box.Code();
    // Closed so the test holds no connection while the stations run.
    db.Close();

    for (int s = 0; s < kStations; ++s) {
        TStationRun& run = runs[s];
        run.folder = folders.filePath(QStringLiteral("station-") + Conveyor(s));
        // Each station gets its own home folder and conveyor, and only the barcodes of its own
        // boxes.
        demo.CreateStation(run.folder, Conveyor(s));
        for (const TBox& box : boxes)
            if (box.station == s)
                run.barcodes << box.Label();
    }
    QElapsedTimer clock;
    clock.start();
    // All four are started before any wait, so they scan at the same time.
    for (TStationRun& run : runs)
        run.Start(QStringLiteral(SORVANE_SCAN_PATH));
    for (TStationRun& run : runs)
        run.Wait(std::max(1, kRunTimeoutMs - int(clock.elapsed())));
    std::cout << "[          ] " << kStations << " stations, " << runs[0].barcodes.size()
              << " scans each, ran " << clock.elapsed() << " ms" << std::endl;

    // What the stations said.
    static const QRegularExpression lockError(QStringLiteral("lock|conflict"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (int s = 0; s < kStations; ++s) {
        const TStationRun& run = runs[s];
        SCOPED_TRACE("conveyor " + Conveyor(s).toStdString());
        // An unfinished station ends the whole test here, before the database is checked.
        ASSERT_TRUE(run.finished) << "sorvane-scan did not end\n" << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(lockError)) << run.errors.toStdString();
        EXPECT_TRUE(run.badLines.isEmpty()) << run.badLines.join('\n').toStdString();
        // One output line per barcode, so scans[i] pairs with barcodes[i] below.
        ASSERT_EQ(run.scans.size(), run.barcodes.size()) << run.errors.toStdString();
        TMismatches wrong(QStringLiteral("scans that did not end in an accepted box"));
        for (int i = 0; i < run.scans.size(); ++i) {
            const QJsonObject& scan = run.scans[i];
            QStringList verdicts;
            QStringList others;
            // Success events that do not mention a lock are verdicts. Tones are ignored, and any
            // other event, a success that mentions a lock included, makes the scan wrong.
            for (const QJsonValue& event : scan[QStringLiteral("events")].toArray()) {
                const QString type = event[QStringLiteral("type")].toString();
                const QString text = event[QStringLiteral("text")].toString();
                if (type == QLatin1String("sucesso") && !text.contains(lockError))
                    verdicts << text;
                else if (type != QLatin1String("tone"))
                    others << type + QStringLiteral(": ") + text;
            }
            // ["Etiqueta Atualizada.", "Pedido Concluído!"] passes, while "Pedido Concluído!"
            // alone fails, because the box verdict must be there.
            const bool accepted = verdicts.contains(kBoxAccepted) &&
                                  std::all_of(verdicts.begin(), verdicts.end(),
                                              [](const QString& v) { return kAccepted.contains(v); });
            if (scan[QStringLiteral("barcode")].toString() != run.barcodes[i] || !accepted ||
                !others.isEmpty())
                wrong.Add(QStringLiteral("%1 (scanned as %2): %3 | %4")
                              .arg(run.barcodes[i], scan[QStringLiteral("barcode")].toString(),
                                   verdicts.join(QStringLiteral(", ")), others.join(QStringLiteral(" | ")))
                              .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        wrong.Report();
    }

    // What they left in the database, box by box.
    db.Open();
    // The item's "PROG FICHA" text, or empty when the item was not found.
    const auto ticket = [&](const TBox& box) { return tickets.value(ItemKey(box.order, box.item)).value(0); };
    const auto boxKey = [](const TBox& box) { return QString::number(box.Code()); };
    // Each check's query is keyed by its first column. The rows under each box's key must equal
    // the expected list exactly, so a missing row, an extra row or a duplicate all fail.
    const TBoxCheck checks[] = {
        {"the box, read by its station",
         QStringLiteral(
             "select CODIGO_CX, USUARIO_CX, ESTEIRA_CX, iif(DTATUALIZ_CX is null, 'pending', 'read') "
             "from CODCXCOLET where CODIGO_CX ") +
             codes,
         [&](const TBox& box) {
             // Read by user SORVANE on the box's own conveyor, for example "SORVANE 03 read" for
             // station 2.
             return qMakePair(boxKey(box), QStringList{QStringLiteral("SORVANE ") + Conveyor(box.station) +
                                                       QStringLiteral(" read")});
         }},
        {"its sub-ticket on sector 06",
         QStringLiteral("select CODCXCOLET_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, TIPO_ATUALIZACAO_PS, QTDE_PS "
                        "from PRODUCAO_SETOR where SETOR_PS = '06' and CODCXCOLET_PS ") +
             codes,
         [&](const TBox& box) {
             // The sub-ticket is the box number padded to four digits: box 5 gives "PROG FICHA
             // 0005 T 12".
             return qMakePair(
                 boxKey(box),
                 QStringList{ticket(box) + QStringLiteral(" %1 T 12").arg(box.box, 4, 10, QLatin1Char('0'))});
         }},
        {"the change log of the new sector row",
         QStringLiteral(
             "select CHAVE_LG, CAMPO_LG, USUARIO_LG from LOG_ALTERACOES where ARQ_LG = 'PRODUCAO_SETOR'"),
         [&](const TBox& box) {
             // The log key is the ticket with '|' for the blank, then the sub-ticket and the
             // sector: ticket "P F" and box 5 give "P|F|0005|06".
             return qMakePair(ticket(box).replace(QLatin1Char(' '), QLatin1Char('|')) +
                                  QStringLiteral("|%1|06").arg(box.box, 4, 10, QLatin1Char('0')),
                              QStringList{QStringLiteral("INSERIDO SORVANE")});
         }},
        {"the stock movement of a ready-delivery box, with its tracking row",
         QStringLiteral(
             "select M.CODIGO_CXCOLET_MV, M.ENTSAI_MV, M.DOCTO_MV, M.FILIAL_MV, M.GRADE_MV, M.QTDE_MV, "
             "(select count(*) from PROD_ESTOQUE_MOV_CXCOL PC where PC.CODIGO_PROD_ESTOQUE_MOV_PC = "
             "M.CODIGO_MV and PC.CODIGO_CODCXCOLET_PC = M.CODIGO_CXCOLET_MV and PC.DATA_SAIDA_PC is null) "
             "from PROD_ESTOQUE_MOV M where M.CODIGO_CXCOLET_MV ") +
             codes,
         [&](const TBox& box) {
             // A ready-delivery box must have exactly one stock movement, with its last field
             // counting one open tracking row; any other box must have none.
             return qMakePair(boxKey(box), box.ReadyDelivery()
                                               ? QStringList{QStringLiteral("E ECXCOL 1 03 1 1")}
                                               : QStringList());
         }},
        {"the open stock entries of a box",
         QStringLiteral("select CODIGO_CODCXCOLET_PC, 'open' from PROD_ESTOQUE_MOV_CXCOL "
                        "where DATA_SAIDA_PC is null and CODIGO_CODCXCOLET_PC ") +
             codes,
         [&](const TBox& box) {
             // Only a ready-delivery box leaves an open stock entry, and exactly one.
             return qMakePair(boxKey(box),
                              box.ReadyDelivery() ? QStringList{QStringLiteral("open")} : QStringList());
         }},
        {"the production stock posting of a customer-order box, one line per size",
         QStringLiteral(
             "select PE.CODIGO_CXCOLET_ES, PE.PEDIDO_ES, PE.ITEM_PED_ES, PE.STATUS_ES, EMP.TAMANHO_EMP, "
             "cast(EMP.QTDE_EMP as integer) from PRODUCAO_ESTOQUE PE "
             "join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES and EMP.FORNEC_EMP = "
             "PE.FORNEC_EMP_ES and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES and EMP.SERIE_EMP = PE.SERIE_EMP_ES "
             "and EMP.ITEM_EMP = PE.ITEM_EMP_ES and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES "
             "where PE.CODIGO_CXCOLET_ES ") +
             codes + QStringLiteral(" order by PE.CODIGO_CXCOLET_ES, EMP.TAMANHO_EMP"),
         [&](const TBox& box) {
             QStringList lines;
             if (!box.ReadyDelivery()) {
                 // The grid "34 35/2 3" gives the lines "order item A 34 2" and "order item A 35
                 // 3". The match depends on the grid listing sizes in the order the query sorts
                 // them, and toInt drops leading zeros, with 0 when a size has no pairs.
                 const QStringList grid = grids.value(boxKey(box)).value(0).split(QLatin1Char('/'));
                 const QStringList sizes = grid.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                 const QStringList pairs = grid.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                 for (int i = 0; i < sizes.size(); ++i)
                     lines << ItemKey(box.order, box.item).replace(QLatin1Char('|'), QLatin1Char(' ')) +
                                  QStringLiteral(" A ") + sizes[i] + QLatin1Char(' ') +
                                  QString::number(pairs.value(i).toInt());
             }
             return qMakePair(boxKey(box), lines);
         }},
    };
    // Every check is run over every box, and each check reports its own mismatches.
    for (const TBoxCheck& check : checks) {
        const QHash<QString, QStringList> actual = Rows(check.sql);
        TMismatches wrong(QLatin1String(check.what));
        for (const TBox& box : boxes) {
            const auto [key, expected] = check.expected(box);
            if (actual.value(key) != expected)
                wrong.Add(QStringLiteral("box %1 (conveyor %2), %3: expected [%4], found [%5]")
                              .arg(box.Code())
                              .arg(Conveyor(box.station), key, expected.join(QStringLiteral("; ")),
                                   actual.value(key).join(QStringLiteral("; "))));
        }
        wrong.Report();
    }

    // Item by item: nothing pending, ready-delivery items in the stock,
    // completed once (the stations finishing an item take turns, so the
    // last one sees the others' boxes read and alone logs the change),
    // customer items as they were.
    const QHash<QString, QStringList> items = Rows(
        QStringLiteral("select IT.PEDIDO_IT || '|' || IT.ITEM_IT, IT.SIT_IT, "
                       "iif(IT.DTESTOQUE_IT is null, '-', 'in-stock-date'), iif(IT.DTLIBERA_IT is null, '-', "
                       "'release-date'), (select count(*) from CODCXCOLET C where C.PEDIDO_CX = IT.PEDIDO_IT "
                       "and C.ITEMPED_CX = IT.ITEM_IT and C.DTATUALIZ_CX is null) from ITENSPV IT "
                       "where IT.PEDIDO_IT ") +
        orders);
    // Changes of SIT_IT, keyed by CHAVE_LG, which must match ItemKey.
    const QHash<QString, QStringList> itemLogs =
        Rows(QStringLiteral("select CHAVE_LG, VRATU_LG, USUARIO_LG from LOG_ALTERACOES "
                            "where ARQ_LG = 'ITENSPV' and CAMPO_LG = 'SIT_IT'"));
    TMismatches wrongItems(QStringLiteral("order items after the run"));
    for (int n = 0; n < kOrders; ++n)
        for (int item = 1; item <= TGeneratedOrders::kItems; ++item) {
            const int order = TGeneratedOrders::Order(n);
            const QString key = ItemKey(order, item);
            const bool stock = TGeneratedOrders::IsReadyDelivery(order);
            // A ready-delivery item ends in stock with its date set; a customer item keeps "P"
            // with no dates. Both must have no unread box left.
            const QStringList expected{stock ? QStringLiteral("E in-stock-date - 0")
                                             : QStringLiteral("P - - 0")};
            const QStringList logs = itemLogs.value(key);
            // Exactly one 'E SORVANE' line for a stock item, since two lines would mean two
            // stations both completed it; a customer item has none.
            const bool logsRight = stock ? logs == QStringList{QStringLiteral("E SORVANE")} : logs.isEmpty();
            if (items.value(key) != expected || !logsRight)
                wrongItems.Add(QStringLiteral("%1: expected [%2] with %3, found [%4] with log [%5]")
                                   .arg(key, expected.join(QStringLiteral("; ")),
                                        stock ? QStringLiteral("one log line 'E SORVANE'")
                                              : QStringLiteral("no log line"),
                                        items.value(key).join(QStringLiteral("; ")),
                                        logs.join(QStringLiteral("; "))));
        }
    wrongItems.Report();

    // Two stations that post the first box of a size at once must not both
    // make its stock item.
    TMismatches doubled(QStringLiteral("stock items made more than once"));
    // Only stock item codes that appear more than once are returned, each with its row count.
    const QHash<QString, QStringList> stockItems = Rows(
        QStringLiteral("select CODIGO_PI, count(*) from PROD_ITEM_ESTOQUE group by 1 having count(*) > 1"));
    for (auto it = stockItems.begin(); it != stockItems.end(); ++it)
        doubled.Add(it.key() + QStringLiteral(": ") + it.value().join(QString()) + QStringLiteral(" rows"));
    doubled.Report();
}
