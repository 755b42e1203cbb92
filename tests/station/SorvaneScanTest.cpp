// sorvane-scan on a demo installation: the verdicts the demo promises for
// its sample barcodes, one JSON line per scan, a database error that ends
// one scan only, every start that fails, lines of any length, and the stop
// signals, which also end the station window's program.
#include "StationLabels.h"
#include "app/DemoInstallation.h"
#include "core/IniFile.h"
#include "db/SQLConnection.h"
#include "tests/fixtures/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using ScanRun = TProgramRun;

ScanRun RunScanInput(const QString& home, const QByteArray& input) {
    return RunProgram(QStringLiteral(SORVANE_SCAN_PATH), home, {}, input);
}
ScanRun RunScan(const QString& home, const QStringList& barcodes) {
    return RunScanInput(home, (barcodes.join('\n') + '\n').toUtf8());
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
    ASSERT_EQ(run.lines.size(), promised.size());

    const QStringList successes{QStringLiteral("Etiqueta Atualizada."), QStringLiteral("Pedido Concluído!")};
    for (int i = 0; i < promised.size(); ++i) {
        const QStringList& row = promised[i];
        const QJsonObject& scan = run.lines[i];
        SCOPED_TRACE(row.join(QLatin1String(" | ")).toStdString());
        EXPECT_EQ(scan[QStringLiteral("barcode")].toString(), row[0]);
        EXPECT_TRUE(EventsOf(scan, QStringLiteral("exception")).isEmpty());
        const QStringList verdicts = VerdictTexts(scan);
        const QJsonArray boxes = EventsOf(scan, QStringLiteral("box"));
        if (row[1].startsWith(QLatin1String("(no new verdict"))) {
            EXPECT_TRUE(verdicts.isEmpty());
            if (row[1].contains(QLatin1String("keeps the previous one")) && i > 0) {
                EXPECT_EQ(scan[QStringLiteral("verdict")], run.lines[i - 1][QStringLiteral("verdict")]);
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
    ASSERT_EQ(run.lines.size(), 2);

    EXPECT_EQ(run.lines[0][QStringLiteral("edCodBar")].toString(), QStringLiteral("412010106"));
    const QJsonArray tones = EventsOf(run.lines[0], QStringLiteral("tone"));
    ASSERT_EQ(tones.size(), 4);
    EXPECT_EQ(tones[3][QStringLiteral("hz")].toInt(), 1450);
    EXPECT_EQ(tones[3][QStringLiteral("ms")].toInt(), 250);

    const QJsonObject& accepted = run.lines[1];
    EXPECT_EQ(accepted[QStringLiteral("edCodBar")].toString(), QString());
    const QJsonObject display = accepted[QStringLiteral("display")].toObject();
    EXPECT_EQ(display.size(), 11);
    EXPECT_EQ(display[QStringLiteral("edPed")].toString(), QStringLiteral("041201-001"));
    EXPECT_EQ(display[QStringLiteral("edNumeracao")].toString(), QStringLiteral("38 39 40 41 42 43"));
    EXPECT_EQ(display[QStringLiteral("edTotParFicha")].toString(), QStringLiteral("24 / 24"));
    const QJsonObject totals = accepted[QStringLiteral("totals")].toObject();
    EXPECT_EQ(totals[QStringLiteral("ceTotVol")].toInt(),
              run.lines[0][QStringLiteral("totals")][QStringLiteral("ceTotVol")].toInt() + 1);
    EXPECT_EQ(totals[QStringLiteral("ceTotPar")].toInt(),
              run.lines[0][QStringLiteral("totals")][QStringLiteral("ceTotPar")].toInt() + 12);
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
    ASSERT_EQ(run.lines.size(), 2);
    const QJsonArray exceptions = EventsOf(run.lines[0], QStringLiteral("exception"));
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0][QStringLiteral("text")].toString().contains(QLatin1String("falha injetada")));
    EXPECT_EQ(VerdictTexts(run.lines[1]), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_TRUE(run.errors.contains(QStringLiteral("A filial do estoque de produção não foi configurada")))
        << run.errors.toStdString();
}

// ---------------------------------------------------------------- starts that fail

// Every start that fails says so on standard error — the boxes' captions
// and texts and what lay beneath (the file looked at, the database's own
// message) — and ends with status 1 before reading any line.
TEST_F(SorvaneScan, EveryFailedStartTellsItsBoxesAndCauseAndExitsWith1) {
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> breakIt;
        QStringList said; // %1 stands for the installation folder
    };
    const auto ini = [](const QString& folder, const char* file, const char* section, const char* key,
                        const QString& value) {
        TIniFile(folder + QLatin1Char('/') + QLatin1String(file))
            .WriteString(QLatin1String(section), QLatin1String(key), value);
    };
    const auto replace = [](const QString& path, const QByteArray& bytes) {
        QFile::remove(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const QString noDatabase = QStringLiteral("Banco de dados não configurado no arquivo INI");
    const QString paramBox = QStringLiteral("Erro: Erro ao abrir a tabela PARAM");
    const QString settingsBox = QStringLiteral("Erro: Ocorreu um erro ao Carregar os Parâmetros.");
    const QString fdb = QStringLiteral("%1/bdados/SORVANE.FDB");
    const Case cases[] = {
        {"no installation folder",
         [](const QString& f) { QDir(f).removeRecursively(); },
         {noDatabase, QStringLiteral("A pasta da instalação %1 não existe.")}},
        {"no Parametros.ini",
         [](const QString& f) { QFile::remove(f + QStringLiteral("/Parametros.ini")); },
         {noDatabase, QStringLiteral("%1/Parametros.ini não existe.")}},
        {"an empty Parametros.ini",
         [&](const QString& f) { replace(f + QStringLiteral("/Parametros.ini"), {}); },
         {noDatabase, QStringLiteral("%1/Parametros.ini está vazio.")}},
        {"a folder for Parametros.ini",
         [](const QString& f) {
             QFile::remove(f + QStringLiteral("/Parametros.ini"));
             QDir(f).mkdir(QStringLiteral("Parametros.ini"));
         },
         {noDatabase, QStringLiteral("%1/Parametros.ini é uma pasta.")}},
        {"no database file",
         [&](const QString& f) { QFile::remove(fdb.arg(f)); },
         {paramBox, settingsBox, fdb}},
        {"not a database",
         [&](const QString& f) { replace(fdb.arg(f), QByteArray(8192, 'x')); },
         {paramBox, settingsBox, fdb}},
        {"a folder for the database",
         [&](const QString& f) {
             QFile::remove(fdb.arg(f));
             QDir().mkpath(fdb.arg(f));
         },
         {paramBox, settingsBox, fdb}},
        {"a server that refuses the connection",
         [&](const QString& f) {
             ini(f, "Parametros.ini", "Paths", "DB", QStringLiteral("127.0.0.1/1:x.fdb"));
         },
         {paramBox, settingsBox, QStringLiteral("127.0.0.1")}},
        {"an unknown database kind",
         [&](const QString& f) { ini(f, "Parametros.ini", "Banco", "Banco", QStringLiteral("Oracle")); },
         {paramBox, settingsBox, QStringLiteral("Oracle")}},
        {"an access server",
         [&](const QString& f) {
             ini(f, "Parametros.ini", "ORUSERVER", "HOST", QStringLiteral("127.0.0.1:1"));
         },
         {QStringLiteral("Falha ao conectar.")}},
        {"a conveyor longer than its column",
         [&](const QString& f) {
             ini(f, "Sorvane.Ini", "ESTEIRA", "CODESTEIRA", QString(21, QLatin1Char('E')));
         },
         {QStringLiteral("Erro: A configuração [ESTEIRA] CODESTEIRA de Sorvane.Ini"),
          QStringLiteral("CODCXCOLET.ESTEIRA_CX do banco de dados aceita no máximo 20.")}},
        {"a folder for the secrets file",
         [](const QString& f) {
             QFile::remove(f + QStringLiteral("/Segredos.ini"));
             QDir(f).mkdir(QStringLiteral("Segredos.ini"));
         },
         {QStringLiteral("Não foi possível ler o arquivo de segredos %1/Segredos.ini: é uma pasta.")}},
        {"a damaged secrets file",
         [&](const QString& f) {
             replace(f + QStringLiteral("/Segredos.ini"), QByteArray("\x7f"
                                                                     "ELF\x02\x01",
                                                                     6));
         },
         {QStringLiteral("Não foi possível ler o arquivo de segredos %1/Segredos.ini: a linha 1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(demo->Folder()).removeRecursively();
        CopyFolder(DemoTemplate(), demo->Folder());
        c.breakIt(demo->Folder());
        const ScanRun run = RunScan(demo->Folder(), {Label10(4120102)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.lines.isEmpty());
        for (const QString& fragment : c.said) {
            const QString text =
                fragment.contains(QLatin1String("%1")) ? fragment.arg(demo->Folder()) : fragment;
            EXPECT_TRUE(run.errors.contains(QStringLiteral("sorvane-scan: ") + text) ||
                        run.errors.contains(text))
                << text.toStdString() << "\nin\n"
                << run.errors.toStdString();
        }
    }
}

// ---------------------------------------------------------------- lines of any length

// The lines of standard output once it holds `count` of them, or the
// program ended.
QList<QByteArray> ReadLines(QProcess& process, int count) {
    QByteArray out;
    while (out.count('\n') < count && process.waitForReadyRead(300000))
        out += process.readAllStandardOutput();
    QList<QByteArray> lines = out.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// The largest resident size the running program has had, in kB.
qint64 PeakResidentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Runs sorvane-scan on the input and, before the end of its input, waits
// for `lines` scans and for the input to be taken, and reads the program's
// peak resident size; then ends the input. Gives every scan.
QVector<QJsonObject> ScanMeasured(const QString& home, const QByteArray& input, int lines, qint64& peakKb) {
    QProcess process;
    StartProgram(process, QStringLiteral(SORVANE_SCAN_PATH), home);
    process.write(input);
    QList<QByteArray> out = ReadLines(process, lines);
    while (process.bytesToWrite() > 0 && process.waitForBytesWritten(300000)) {
    }
    peakKb = PeakResidentKb(process.processId());
    process.closeWriteChannel();
    process.waitForFinished(300000);
    out += process.readAllStandardOutput().split('\n');
    QVector<QJsonObject> scans;
    for (const QByteArray& line : out)
        if (!line.isEmpty())
            scans << QJsonDocument::fromJson(line).object();
    return scans;
}

// A line longer than any barcode is read up to a bound and the rest
// dropped: it is answered as what fits in the window's 20-character edit,
// and its line says it was cut. Neither a 64 MB line nor a 64 MB stream
// without a line break raises the program's peak memory by a fraction of
// either (the whole line in memory took some 690 MB).
TEST_F(SorvaneScan, AnOverlongLineIsCutAndTheInputReadInBoundedMemory) {
    const QByteArray huge(64 << 20, '1');
    const QByteArray edit = huge.left(20);
    qint64 plainKb = 0;
    const QVector<QJsonObject> plain = ScanMeasured(demo->Folder(), edit + '\n', 1, plainKb);
    ASSERT_EQ(plain.size(), 1);

    qint64 hugeKb = 0;
    const QVector<QJsonObject> scans =
        ScanMeasured(demo->Folder(), huge + "\r\n" + Label10(4120102).toUtf8() + '\n' + huge, 2, hugeKb);
    ASSERT_EQ(scans.size(), 3);
    for (const int cut : {0, 2}) {
        EXPECT_TRUE(scans[cut][QStringLiteral("cut")].toBool());
        const QString barcode = scans[cut][QStringLiteral("barcode")].toString();
        EXPECT_TRUE(barcode == QString::fromLatin1(huge.left(4096))) << barcode.size() << " characters";
        EXPECT_EQ(scans[cut][QStringLiteral("events")], plain[0][QStringLiteral("events")]);
    }
    EXPECT_FALSE(scans[1].contains(QStringLiteral("cut")));
    EXPECT_EQ(VerdictTexts(scans[1]), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    ASSERT_GT(plainKb, 0);
    EXPECT_LT(hugeKb - plainKb, 16 * 1024) << "kB more than for one short line";
}

// ---------------------------------------------------------------- stop signals

// SIGTERM and SIGINT end sorvane-scan after the scan in flight, also while
// it waits for input, with the status of the signal (a shell shows 128 +
// its number); a label sent afterwards is never scanned. Left to the
// database client library, both would shut the connection down and leave
// a station that fails every scan that follows.
TEST_F(SorvaneScan, AStopSignalEndsItAfterTheScanInFlight) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QDir(demo->Folder()).removeRecursively();
        CopyFolder(DemoTemplate(), demo->Folder());
        QProcess process;
        StartProgram(process, QStringLiteral(SORVANE_SCAN_PATH), demo->Folder());
        process.write(Label10(4120102).toUtf8() + '\n');
        const QList<QByteArray> first = ReadLines(process, 1);
        ASSERT_EQ(first.size(), 1) << process.readAllStandardError().toStdString();
        ::kill(pid_t(process.processId()), signal);
        process.write(Label10(4120103).toUtf8() + '\n');
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(120000)) << "still running after the signal";
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signal);
        EXPECT_TRUE(process.readAllStandardOutput().trimmed().isEmpty()) << "nothing scanned after it";
        EXPECT_EQ(
            Query(QStringLiteral("select CODIGO_CX from CODCXCOLET where CODIGO_CX in (4120102, 4120103) "
                                 "and DTATUALIZ_CX is not null")),
            QStringList{QStringLiteral("4120102")});
    }
}

// Whether the process holds the file open.
bool HoldsOpen(qint64 pid, const QString& file) {
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonical)
            return true;
    return false;
}

// The window's program too: once its database is open (and with it the
// client library's handlers), SIGTERM closes it with the signal's status.
TEST_F(SorvaneScan, AStopSignalEndsTheWindowProgram) {
    QProcess process;
    StartProgram(process, QStringLiteral(SORVANE_PATH), demo->Folder());
    ASSERT_TRUE(process.waitForStarted());
    for (int i = 0; i < 3000 && !HoldsOpen(process.processId(), DemoDatabase()); ++i)
        if (process.waitForFinished(100))
            break;
    ASSERT_TRUE(HoldsOpen(process.processId(), DemoDatabase()))
        << process.readAllStandardError().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000)) << "still running after the signal";
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGTERM);
}

TEST(SorvaneScanStart, WithoutAnInstallationItSaysWhyAndStops) {
    QTemporaryDir empty;
    const ScanRun run = RunScan(empty.path(), {Label10(4120102)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Banco de dados não configurado no arquivo INI")))
        << run.errors.toStdString();
}

} // namespace
