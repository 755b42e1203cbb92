// sorvane-scan on a demo installation: the verdicts the demo promises for
// its sample barcodes, one JSON line per scan, a database error that ends
// one scan only, and a start without an installation.
#include "StationLabels.h"
#include "app/DemoInstallation.h"
#include "db/SQLConnection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScanRun {
    int exitCode = -1;
    QVector<QJsonObject> scans;
    QString errors;
};

ScanRun RunScan(const QString& home, const QStringList& barcodes) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVANE_HOME"), home);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SORVANE_SCAN_PATH), QStringList());
    process.write((barcodes.join('\n') + '\n').toUtf8());
    process.closeWriteChannel();
    ScanRun run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            run.scans << QJsonDocument::fromJson(line).object();
    return run;
}

// The demo's table of sample barcodes, as sorvane-demo prints it (dates
// filled in): barcode, promised verdict, what the box is.
QVector<QStringList> PromisedVerdicts(const DemoInstallation& demo) {
    QString printed;
    QTextStream out(&printed);
    demo.PrintBarcodes(out);
    QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
    const QString header = lines.takeFirst();
    const int verdictAt = header.indexOf(QLatin1String("Verdict"));
    const int boxAt = header.indexOf(QLatin1String("Box"));
    QVector<QStringList> rows;
    for (const QString& line : lines)
        rows << QStringList{line.left(verdictAt).trimmed(), line.mid(verdictAt, boxAt - verdictAt).trimmed(),
                            line.mid(boxAt).trimmed()};
    return rows;
}

QJsonArray EventsOf(const QJsonObject& scan, const QString& type) {
    QJsonArray found;
    for (const QJsonValue& event : scan[QStringLiteral("events")].toArray())
        if (event[QStringLiteral("type")].toString() == type)
            found << event;
    return found;
}

QStringList VerdictTexts(const QJsonObject& scan) {
    QStringList texts;
    for (const QJsonValue& event : scan[QStringLiteral("events")].toArray()) {
        const QString type = event[QStringLiteral("type")].toString();
        if (type == QLatin1String("erro") || type == QLatin1String("sucesso"))
            texts << event[QStringLiteral("text")].toString();
    }
    return texts;
}

void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            CopyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// The demo installation is made once per test process (its databases take
// a while) and copied for each test.
const QString& DemoTemplate() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.filePath(QStringLiteral("demo"));
        DemoInstallation(path).Create();
        return path;
    }();
    return folder;
}

class SorvaneScan : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        demo = std::make_unique<DemoInstallation>(m_dir.filePath(QStringLiteral("demo")));
        CopyFolder(DemoTemplate(), demo->Folder());
    }

    QString DemoDatabase() const { return demo->Folder() + QStringLiteral("/bdados/SORVANE.FDB"); }
    QStringList DemoConnectionParams() const {
        return {QStringLiteral("Database=") + DemoDatabase(), QStringLiteral("User_Name=SYSDBA")};
    }

    // A change made before sorvane-scan opens the database.
    void Exec(const QStringList& statements) const {
        TSQLConnection connection;
        connection.Params() = DemoConnectionParams();
        for (const QString& sql : statements)
            connection.ExecuteDirect(sql);
        connection.Close();
    }

    // The rows of a query on the demo's database after sorvane-scan ran,
    // each row's values joined by blanks.
    QStringList Query(const QString& sql) const {
        TSQLConnection connection;
        connection.Params() = DemoConnectionParams();
        QStringList rows;
        for (const QVector<QVariant>& row : connection.Execute(sql).rows) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            rows << values.join(QLatin1Char(' '));
        }
        connection.Close();
        return rows;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DemoInstallation> demo;
};

TEST_F(SorvaneScan, GivesTheVerdictsTheDemoPromises) {
    const QVector<QStringList> promised = PromisedVerdicts(*demo);
    ASSERT_GT(promised.size(), 30);
    QStringList barcodes;
    for (const QStringList& row : promised)
        barcodes << row[0];
    const ScanRun run = RunScan(demo->Folder(), barcodes);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.scans.size(), promised.size());

    const QStringList successes{QStringLiteral("Etiqueta Atualizada."), QStringLiteral("Pedido Concluído!")};
    for (int i = 0; i < promised.size(); ++i) {
        const QStringList& row = promised[i];
        const QJsonObject& scan = run.scans[i];
        SCOPED_TRACE(row.join(QLatin1String(" | ")).toStdString());
        EXPECT_EQ(scan[QStringLiteral("barcode")].toString(), row[0]);
        EXPECT_TRUE(EventsOf(scan, QStringLiteral("exception")).isEmpty());
        const QStringList verdicts = VerdictTexts(scan);
        const QJsonArray boxes = EventsOf(scan, QStringLiteral("box"));
        if (row[1].startsWith(QLatin1String("(no new verdict"))) {
            EXPECT_TRUE(verdicts.isEmpty());
            if (row[1].contains(QLatin1String("keeps the previous one")) && i > 0) {
                EXPECT_EQ(scan[QStringLiteral("verdict")], run.scans[i - 1][QStringLiteral("verdict")]);
            }
            const int alertAt = row[1].indexOf(QLatin1String("alert: "));
            if (alertAt >= 0) {
                ASSERT_EQ(boxes.size(), 1);
                EXPECT_EQ(boxes[0][QStringLiteral("caption")].toString(), QStringLiteral("Alerta"));
                EXPECT_EQ(boxes[0][QStringLiteral("text")].toString(),
                          row[1].mid(alertAt + 7).replace(QLatin1String("<CR>"), QLatin1String("\r")));
            }
            continue;
        }
        ASSERT_FALSE(verdicts.isEmpty());
        EXPECT_EQ(verdicts.last(), row[1]);
        const QJsonObject verdict = scan[QStringLiteral("verdict")].toObject();
        EXPECT_EQ(verdict[QStringLiteral("text")].toString(), row[1]);
        EXPECT_TRUE(verdict[QStringLiteral("visible")].toBool());
        EXPECT_EQ(verdict[QStringLiteral("color")].toString(),
                  successes.contains(row[1]) ? QStringLiteral("#008000") : QStringLiteral("#ff0000"));
        if (row[2].contains(QLatin1String("(then the alert"))) {
            EXPECT_EQ(boxes.size(), 1);
        }
        // The warnings after the verdict are named in the box's description.
        if (row[2].contains(QLatin1String("then the warnings "))) {
            EXPECT_EQ(boxes.size(), 2);
            for (const QJsonValue& box : boxes) {
                EXPECT_EQ(box[QStringLiteral("icon")].toString(), QStringLiteral("warning"));
                EXPECT_TRUE(row[2].contains(box[QStringLiteral("text")].toString()))
                    << box[QStringLiteral("text")].toString().toStdString();
            }
        }
    }
}

// What the demo's stock scenarios leave in its database after every sample
// barcode was scanned in order: box movements (entries with their branch and
// grid, the exit of the reserved item), the boxes in stock, the grid code
// made for a new grid, the reservation used up, the items' situations and
// the production stock posting after the exit.
TEST_F(SorvaneScan, TheDemosStockScenariosMoveTheStock) {
    QStringList barcodes;
    for (const QStringList& row : PromisedVerdicts(*demo))
        barcodes << row[0];
    const ScanRun run = RunScan(demo->Folder(), barcodes);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    EXPECT_EQ(Query(QStringLiteral("select CODIGO_CXCOLET_MV, ENTSAI_MV, FILIAL_MV, GRADE_MV, DOCTO_MV "
                                   "from PROD_ESTOQUE_MOV where CODIGO_MV > 1004 order by CODIGO_MV")),
              (QStringList{
                  QStringLiteral("4120401 E 3 03 ECXCOL"),
                  QStringLiteral("4120402 E 3 08 ECXCOL"),
                  QStringLiteral("4120404 E 3 04 ECXCOL"),
                  QStringLiteral("4120501 E 2 07 ECXCOL"),
                  QStringLiteral("4120601 S 2 03 SCXCOL"),
              }));
    EXPECT_EQ(Query(QStringLiteral("select CODIGO_CODCXCOLET_PC from PROD_ESTOQUE_MOV_CXCOL "
                                   "where DATA_SAIDA_PC is null order by CODIGO_CODCXCOLET_PC")),
              (QStringList{QStringLiteral("4120401"), QStringLiteral("4120402"), QStringLiteral("4120403"),
                           QStringLiteral("4120404"), QStringLiteral("4120501")}));
    EXPECT_EQ(Query(QStringLiteral("select DESC_TA from TABELA where NUM_TA = '28' and COD_TA = '08'")),
              QStringList{QStringLiteral("00 00 02 02 02 02 02 02")});
    EXPECT_EQ(Query(QStringLiteral("select QTPEND_MV from PROD_ESTOQUE_MOV where CODIGO_MV = 1001")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(Query(QStringLiteral("select PEDIDO_IT, ITEM_IT, SIT_IT from ITENSPV where PEDIDO_IT in "
                                   "('041204', '041205', '041206') order by PEDIDO_IT, ITEM_IT")),
              (QStringList{QStringLiteral("041204 001 E"), QStringLiteral("041204 002 E"),
                           QStringLiteral("041205 001 E"), QStringLiteral("041205 002 P"),
                           QStringLiteral("041206 001 L")}));
    // One production stock line per size of the box.
    EXPECT_EQ(
        Query(QStringLiteral("select count(*) from PRODUCAO_ESTOQUE where CODIGO_CXCOLET_ES = 4120601")),
        QStringList{QStringLiteral("6")});
}

TEST_F(SorvaneScan, WritesTheStationAfterEveryScan) {
    const ScanRun run = RunScan(demo->Folder(), {QStringLiteral("412010106"), Label10(4120102)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.scans.size(), 2);

    EXPECT_EQ(run.scans[0][QStringLiteral("edCodBar")].toString(), QStringLiteral("412010106"));
    const QJsonArray tones = EventsOf(run.scans[0], QStringLiteral("tone"));
    ASSERT_EQ(tones.size(), 4);
    EXPECT_EQ(tones[3][QStringLiteral("hz")].toInt(), 1450);
    EXPECT_EQ(tones[3][QStringLiteral("ms")].toInt(), 250);

    const QJsonObject& accepted = run.scans[1];
    EXPECT_EQ(accepted[QStringLiteral("edCodBar")].toString(), QString());
    const QJsonObject display = accepted[QStringLiteral("display")].toObject();
    EXPECT_EQ(display.size(), 11);
    EXPECT_EQ(display[QStringLiteral("edPed")].toString(), QStringLiteral("041201-001"));
    EXPECT_EQ(display[QStringLiteral("edNumeracao")].toString(), QStringLiteral("38 39 40 41 42 43"));
    EXPECT_EQ(display[QStringLiteral("edTotParFicha")].toString(), QStringLiteral("24 / 24"));
    const QJsonObject totals = accepted[QStringLiteral("totals")].toObject();
    EXPECT_EQ(totals[QStringLiteral("ceTotVol")].toInt(),
              run.scans[0][QStringLiteral("totals")][QStringLiteral("ceTotVol")].toInt() + 1);
    EXPECT_EQ(totals[QStringLiteral("ceTotPar")].toInt(),
              run.scans[0][QStringLiteral("totals")][QStringLiteral("ceTotPar")].toInt() + 12);
}

// A database error ends its scan with an exception event; the next line is
// scanned as usual. Boxes of the start-up are reported on standard error.
TEST_F(SorvaneScan, ADatabaseErrorEndsOneScanOnly) {
    Exec({QStringLiteral("create exception E_FALHA_TESTE 'falha injetada'"),
          QStringLiteral("create trigger FALHA_TESTE for CODCXCOLET before update as begin "
                         "if (new.CODIGO_CX = 4120103) then exception E_FALHA_TESTE; end"),
          QStringLiteral(
              "delete from PARAM where GRUPO_PA = 'PRODUCAO_ESTOQUE' and PARAM_PA = 'FILIAL_ESTOQUE'")});
    const ScanRun run = RunScan(demo->Folder(), {Label12(4120103), Label10(4120102)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.scans.size(), 2);
    const QJsonArray exceptions = EventsOf(run.scans[0], QStringLiteral("exception"));
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0][QStringLiteral("text")].toString().contains(QLatin1String("falha injetada")));
    EXPECT_EQ(VerdictTexts(run.scans[1]), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_TRUE(run.errors.contains(QStringLiteral("A filial do estoque de produção não foi configurada")))
        << run.errors.toStdString();
}

TEST(SorvaneScanStart, WithoutAnInstallationItSaysWhyAndStops) {
    QTemporaryDir empty;
    const ScanRun run = RunScan(empty.path(), {Label10(4120102)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.scans.isEmpty());
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Banco de dados não configurado no arquivo INI")))
        << run.errors.toStdString();
}

} // namespace
