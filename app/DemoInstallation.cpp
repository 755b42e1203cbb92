/*
 * Builds demo installations from bundled schema scripts: settings files copied from templates,
 * Firebird databases created and filled by script, and generated orders loaded in chunks.
 * DemoInstallation::Create writes the two settings files into a folder without an installation,
 * then creates each database at the path the settings give. When any step raises, it removes only
 * what it made. TServerDemo fills databases on a server and writes station folders that point at
 * them. PrintBarcodes turns the bundled sample table into aligned text, with relative date
 * placeholders replaced by real dates.
 */
#include "app/DemoInstallation.h"

#include "core/AppFolder.h"
#include "core/IniFile.h"
#include "db/DatabaseMaintenance.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/SQLScript.h"
#include "db/Statements.h"
#include "schema/SchemaScripts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kParametros = QStringLiteral("Parametros.ini");
const QString kStation = QStringLiteral("Sorvane.Ini");

// NewOnly makes the open fail when the file already exists, so an existing file is never
// overwritten. A failed open or write raises with the file's error text.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text.toUtf8()) < 0)
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// The verdicts that carry a date name it relative to the day the demo was
// made ("<dd/mm/yyyy of 3 days ago>"); print the date itself.
QString withDates(QString text) {
    // For "<dd/mm of yesterday>", group 1 is "dd/mm" and group 2 is "yesterday". That gives
    // daysAgo 1 and format "dd/MM", so yesterday's day and month are printed. "<dd/mm/yyyy of 3
    // days ago>" takes 3 from group 3.
    static const QRegularExpression placeholder(
        QStringLiteral("<(dd/mm(?:/yyyy)?) of (today|yesterday|(\\d+) days ago)>"));
    QRegularExpressionMatch m;
    // Each pass matches again from the start because the replacement shifts the text. The loop
    // ends because a printed date holds no '<'.
    while ((m = placeholder.match(text)).hasMatch()) {
        const int daysAgo = m.captured(2) == QLatin1String("today")       ? 0
                            : m.captured(2) == QLatin1String("yesterday") ? 1
                                                                          : m.captured(3).toInt();
        // captured() returns a copy, so this replace leaves the text alone. QDate formats the
        // month as MM.
        const QString format = m.captured(1).replace(QLatin1String("mm"), QLatin1String("MM"));
        text.replace(m.capturedStart(), m.capturedLength(),
                     QDate::currentDate().addDays(-daysAgo).toString(format));
    }
    return text;
}

// The station's report: today's boxes of this conveyor with each order's
// total and a barcode per box, listed by the caption menu's report manager.
const QString kRelatorioDemo = QStringLiteral(
    "insert into REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, DTALTER_RP, "
    "SISTEMA_RP, USUARIO_RP) values (gen_id(COD_REPORTS, 1), :DESCRICAO, :ARQUIVO, :FORMULARIO, 1, "
    "current_timestamp, 5, 'SORVANE')");

// Inserts one REPORTS row whose code comes from the COD_REPORTS generator, with the bundled XML
// layout stored as a blob and tied to the station form by name.
void storeDemoReports(TSQLConnection& erp) {
    TOneShotQuery q(&erp, kRelatorioDemo);
    q.ParamByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Caixas lidas hoje por pedido"));
    q.ParamByName(QStringLiteral("ARQUIVO"))
        .setAsBlob(SchemaScripts::Read(QStringLiteral("demo/relatorio-caixas-do-dia.xml")).toUtf8());
    q.ParamByName(QStringLiteral("FORMULARIO")).setAsString(QStringLiteral("frmAtuEtiqCxCol"));
    q.ExecSQL();
}

// Compared by value in loadDatabase: only this list also gets the demo report.
const QStringList kErpScripts{QStringLiteral("erp.sql"), QStringLiteral("demo/erp-demo.sql")};
const QStringList kAccessScripts{QStringLiteral("access.sql"), QStringLiteral("demo/access-demo.sql")};

// A new database with the scripts' data, loaded without waiting for the
// disk at every commit, then made safe.
void loadDatabase(const QString& database, const QString& password, const QStringList& scripts,
                  int generatedOrders) {
    // Forced writes stay off while the scripts run, so commits do not wait for the disk. They are
    // switched back on once loading ends.
    TCreateDatabaseOptions options;
    options.password = password;
    options.forcedWrites = false;
    TSQLConnection::CreateDatabase(database, options);
    {
        // The inner block ends this connection's life before forced writes are set back on the
        // database.
        TSQLConnection connection;
        connection.Params() =
            QStringList{QStringLiteral("Database=") + database, QStringLiteral("User_Name=SYSDBA"),
                        QStringLiteral("Password=") + password};
        for (const QString& script : scripts)
            TSQLScript::Run(connection, SchemaScripts::Read(script));
        // Only the ERP database gets the demo report.
        if (scripts == kErpScripts)
            storeDemoReports(connection);
        // A count of 0 loads nothing, because Load's loop does not run.
        TGeneratedOrders::Load(connection, generatedOrders);
        // Runs after every row is in, so the statistics reflect the loaded data.
        RecomputeIndexStatistics(connection);
    }
    options.forcedWrites = true;
    TSQLConnection::SetForcedWrites(database, true, options);
}

} // namespace

void TServerDemo::CreateDatabases(int generatedOrders) const {
    loadDatabase(erp, password, kErpScripts, generatedOrders);
    // The access database never gets generated orders.
    loadDatabase(access, password, kAccessScripts, 0);
}

// Copies the same templates as Create, then points the [Paths] entries at the server's databases.
// USER and ACESSO both name the access database.
void TServerDemo::CreateStation(const QString& folder, const QString& conveyor) const {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw Exception(QStringLiteral("Cannot create %1").arg(folder));
    writeFile(dir.filePath(kParametros), SchemaScripts::Read(QStringLiteral("demo/Parametros.ini")));
    writeFile(dir.filePath(kStation), SchemaScripts::Read(QStringLiteral("demo/Sorvane.Ini")));
    TIniFile parametros(dir.filePath(kParametros));
    parametros.WriteString(QStringLiteral("Paths"), QStringLiteral("DB"), erp);
    parametros.WriteString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), access);
    parametros.WriteString(QStringLiteral("Paths"), QStringLiteral("USER"), access);
    TIniFile(dir.filePath(kStation))
        .WriteString(QStringLiteral("ESTEIRA"), QStringLiteral("CODESTEIRA"), conveyor);
    // Segredos.ini is created empty and restricted to its owner before the password is written
    // into it. Because writeFile uses NewOnly, an existing Segredos.ini makes this step raise.
    const QString secrets = dir.filePath(QStringLiteral("Segredos.ini"));
    writeFile(secrets, QString());
    QFile::setPermissions(secrets, QFile::ReadOwner | QFile::WriteOwner);
    // The password's key is [Banco] CHAVE of the written Parametros.ini, or "1" when absent.
    const TIniFile parsed(dir.filePath(kParametros));
    TIniFile(secrets).WriteString(
        QStringLiteral("SenhasBanco"),
        parsed.ReadString(QStringLiteral("Banco"), QStringLiteral("CHAVE"), QStringLiteral("1")), password);
}

// Keeps the absolute path, so messages and MONO: path expansion do not depend on the current
// folder.
DemoInstallation::DemoInstallation(QString folder) : m_folder(QDir(folder).absolutePath()) {}

bool DemoInstallation::Exists() const {
    const QDir dir(m_folder);
    // Any one of the three marks counts as an installation.
    return dir.exists(kParametros) || dir.exists(kStation) || dir.exists(QStringLiteral("bdados"));
}

QString TGeneratedOrders::OrderNumber(int order) {
    // Zero-padded to six digits: 50000 gives "050000".
    return QStringLiteral("%1").arg(order, 6, 10, QLatin1Char('0'));
}

qint64 TGeneratedOrders::BoxCode(int order, int item, int box) {
    // Order 50000, item 3, box 12 gives 5000000 + 24 + 12 = 5000036. The highest order, 99998,
    // stays within 7 digits at 9999836.
    return qint64(order) * 100 + (item - 1) * kBoxesPerItem + box;
}

QString TGeneratedOrders::Label(int order, int item, int box) {
    // "1", then the code padded to 7 digits, then the box padded to 2. Order 50000, item 1, box 9
    // gives "1" + "5000009" + "09" = "1500000909".
    return QStringLiteral("1%1%2")
        .arg(BoxCode(order, item, box), 7, 10, QLatin1Char('0'))
        .arg(box, 2, 10, QLatin1Char('0'));
}

void TGeneratedOrders::Load(TSQLConnection& erp, int orders) {
    // The range check runs before anything is written, so an invalid count changes nothing.
    if (orders < 0 || orders > kMaxOrders)
        throw Exception(QStringLiteral("Between 0 and %1 generated orders can be loaded, not %2.")
                            .arg(kMaxOrders)
                            .arg(orders));
    // One block per chunk keeps the transaction's undo log small.
    constexpr int kChunk = 500;
    const QString script = SchemaScripts::Read(QStringLiteral("demo/boxes.sql"));
    // 1200 orders run three chunks: 500 from 50000, 500 from 50500, and 200 from 51000. Each chunk
    // fills the placeholders in a fresh copy of the script.
    for (int done = 0; done < orders; done += kChunk) {
        QString chunk = script;
        chunk.replace(QLatin1String("@FIRST_ORDER@"), QString::number(kFirstOrder + done));
        chunk.replace(QLatin1String("@ORDERS@"), QString::number(std::min(kChunk, orders - done)));
        TSQLScript::Run(erp, chunk);
    }
}

void DemoInstallation::Create(int generatedOrders) {
    // The check comes first, so a refused call leaves the folder untouched.
    if (Exists())
        throw Exception(
            QStringLiteral("%1 already holds an installation (Parametros.ini, Sorvane.Ini or bdados/); "
                           "nothing was changed.")
                .arg(m_folder));
    // Recorded before mkpath, so the cleanup removes the folder only when this call made it.
    const bool folderWasThere = QDir(m_folder).exists();
    QDir dir(m_folder);
    try {
        // Also creates the folder itself when it is missing.
        if (!dir.mkpath(QStringLiteral("bdados")))
            throw Exception(QStringLiteral("Cannot create %1/bdados").arg(m_folder));
        writeFile(dir.filePath(kParametros), SchemaScripts::Read(QStringLiteral("demo/Parametros.ini")));
        writeFile(dir.filePath(kStation), SchemaScripts::Read(QStringLiteral("demo/Sorvane.Ini")));
        const TIniFile settings(dir.filePath(kParametros));
        // The database paths come from the written template's [Paths] DB and ACESSO entries.
        createDatabase(settings.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), QString()),
                       kErpScripts, generatedOrders);
        createDatabase(settings.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), QString()),
                       kAccessScripts, 0);
    } catch (...) {
        // Only what this call made goes: the folder held no installation.
        QDir(dir.filePath(QStringLiteral("bdados"))).removeRecursively();
        // These files are safe to remove: Exists found none of them before this call.
        QFile::remove(dir.filePath(kParametros));
        QFile::remove(dir.filePath(kStation));
        // rmdir removes the folder only when it is empty.
        if (!folderWasThere)
            dir.rmdir(m_folder);
        // Rethrows the original exception after the cleanup.
        throw;
    }
}

void DemoInstallation::createDatabase(const QString& iniPath, const QStringList& scripts,
                                      int generatedOrders) const {
    // The MONO: path is expanded against the installation folder. The prefix is then required on
    // the path as written in the settings.
    const QString path = AppFolder::ExpandMonoPath(iniPath, m_folder);
    if (!iniPath.startsWith(QLatin1String("MONO:"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("The demo databases must be MONO: paths, not %1").arg(iniPath));
    // Embedded databases are created with an empty password.
    loadDatabase(path, {}, scripts, generatedOrders);
}

void DemoInstallation::PrintBarcodes(QTextStream& out) const {
    QVector<QStringList> rows;
    // Widths start at the header lengths: "Barcode" 7, "Verdict" 7, "Box" 3.
    int widths[3] = {7, 7, 3};
    const QStringList header = {QStringLiteral("Barcode"), QStringLiteral("Verdict"), QStringLiteral("Box")};
    for (const QString& line :
         SchemaScripts::Read(QStringLiteral("demo/barcodes.tsv")).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList cells = withDates(line).split(QLatin1Char('\t'));
        // A row with fewer than three tab-separated cells is padded with empty ones. Cells past
        // the third are never printed.
        while (cells.size() < 3)
            cells << QString();
        for (int i = 0; i < 3; ++i)
            widths[i] = std::max(widths[i], int(cells[i].size()));
        rows << cells;
    }
    // Columns are separated by two spaces. The last column is not padded.
    auto print = [&](const QStringList& cells) {
        out << cells[0].leftJustified(widths[0]) << "  " << cells[1].leftJustified(widths[1]) << "  "
            << cells[2] << '\n';
    };
    print(header);
    for (const QStringList& row : rows)
        print(row);
    out.flush();
}
