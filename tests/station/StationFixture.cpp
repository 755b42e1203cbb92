/*
 * Builds a station installation for one test: a temporary demo ERP database made from the schema
 * scripts, an access database, and a home folder whose parameters text points at both. The
 * constructor then initialises the shared system context. Tests seed data through Exec, SetParam
 * and the Add helpers. They call Start or StartWithStock once, which installs statement tracing
 * and creates the engine, and then drive it with Scan, which forgets the previous scan's dialogs,
 * verdicts, statements and tones first.
 */
#include "StationFixture.h"

#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "schema/SchemaScripts.h"
#include "station/StationEngine.h"

#include <gtest/gtest.h>

namespace {

// The newline keeps the demo script's first statement from joining the last line of erp.sql.
QString demoDatabaseScript() {
    return SchemaScripts::Read(QStringLiteral("erp.sql")) + QLatin1Char('\n') +
           SchemaScripts::Read(QStringLiteral("demo/erp-demo.sql"));
}

// The access database path fills both ACESSO and USER, since %2 appears twice.
QString parametros(const QString& erp, const QString& access, const QString& codEmpresa) {
    return QStringLiteral("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n"
                          "[Paths]\nDB=%1\nACESSO=%2\nUSER=%2\n"
                          "[CodigoDaEmpresa]\nCodEmpresa=%3\n")
        .arg(erp, access, codEmpresa);
}

} // namespace

QStringList TRecordingObserver::Texts() const {
    QStringList texts;
    for (const TVerdict& v : verdicts)
        texts << v.text;
    return texts;
}

Station::Station(const QString& codEmpresa, const QString& sorvaneIni)
    : erp(demoDatabaseScript(), QStringLiteral("erp-demo"))
    , access(AccessScript(), QStringLiteral("access"))
    , home(parametros(erp.path(), access.path(), codEmpresa)) {
    // Only a null text skips the file; an empty text still writes an empty Sorvane.Ini.
    if (!sorvaneIni.isNull())
        home.write(QStringLiteral("Sorvane.Ini"), sorvaneIni);
    TSistema& sistema = GetSistema();
    sistema.CreateConnections();
    sistema.ConfigureConnections();
    sistema.CreateDataModules();
}

Station::~Station() {
    // The engine goes before the hook is cleared; the hook captures this and appends to
    // m_statements.
    m_engine.reset();
    GetSistema().MainConnection().SetTraceHook({});
}

QString Station::DemoIni() {
    return SchemaScripts::Read(QStringLiteral("demo/Sorvane.Ini"));
}

void Station::Exec(const QString& sql) {
    TSQLQuery q(nullptr, &erp.connection());
    q.SetSQL(sql);
    q.ExecSQL();
}

QVariant Station::Value(const QString& sql) {
    TSQLQuery q(nullptr, &erp.connection());
    q.SetSQL(sql);
    q.Open();
    // Returns only the first column of the first row, or a null QVariant when the query yields no
    // rows.
    return q.Eof() ? QVariant() : q.Fields(0).Value();
}

void Station::SetParam(const QString& group, const QString& key, const QString& value) {
    TSQLQuery q(nullptr, &erp.connection());
    q.SetSQL(QStringLiteral("delete from PARAM where GRUPO_PA = :G and PARAM_PA = :P"));
    q.ParamByName(QStringLiteral("G")).setAsString(group);
    q.ParamByName(QStringLiteral("P")).setAsString(key);
    q.ExecSQL();
    // The delete runs first, so a key never ends up with two rows. A null value stops after
    // removal, while an empty value inserts an empty row.
    if (value.isNull())
        return;
    q.SetSQL(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V)"));
    q.ParamByName(QStringLiteral("G")).setAsString(group);
    q.ParamByName(QStringLiteral("P")).setAsString(key);
    q.ParamByName(QStringLiteral("V")).setAsString(value);
    q.ExecSQL();
}

void Station::AddProductWithoutSectors() {
    Exec(QStringLiteral(
        "insert into PRODUTO (COD_PR, DESC_PR, TAMANHO_PR) values ('SEMSETOR', 'AMOSTRA', '02')"));
}

void Station::AddItem(const QString& pedido, const QString& item, const QString& produto, const QString& prog,
                      const QString& ficha) {
    // Every item gets PADRON_IT '001' and SIT_IT 'P'; only the five arguments vary.
    Exec(QStringLiteral(
             "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT) "
             "values ('%1', '%2', '%3', '001', '%4', '%5', 'P')")
             .arg(pedido, item, produto, prog, ficha));
}

// The chained arg calls fill the placeholders in order, so AddBox(7, "P1", "01", 3) gives values
// (7, 'P1', '01', 1, 3, 12, current_date).
void Station::AddBox(qint64 box, const QString& pedido, const QString& item, int talao, int pares) {
    Exec(QStringLiteral(
             "insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, VOLUME_CX, TALAO_CX, QTDEPAR_CX, "
             "DTGERA_CX) values (%1, '%2', '%3', 1, %4, %5, current_date)")
             .arg(box)
             .arg(pedido, item)
             .arg(talao)
             .arg(pares));
}

TScanEngine& Station::Start(std::unique_ptr<IStockPaths> stockPaths) {
    return start(std::make_unique<TScanEngine>(&observer, std::move(stockPaths)));
}

TScanEngine& Station::StartWithStock() {
    return start(MakeStationEngine(&observer));
}

TScanEngine& Station::start(std::unique_ptr<TScanEngine> engine) {
    // Only Statement events are kept. The hook is set before Create, so start-up statements remain
    // in Statements until the first Scan clears them.
    GetSistema().MainConnection().SetTraceHook([this](const TTraceEvent& event) {
        if (event.kind == TTraceEvent::Statement)
            m_statements.append(event);
    });
    m_engine = std::move(engine);
    // EXPECT rather than ASSERT: a failed start-up is reported, but the engine is still returned
    // and the test goes on.
    EXPECT_TRUE(m_engine->Create());
    return *m_engine;
}

void Station::Scan(const QString& barcode) {
    dialogs.Clear();
    observer.verdicts.clear();
    m_statements.clear();
    // Marks where this scan's tones begin: with 5 tones recorded before and 2 added, ScanTones
    // returns mid(5), the 2 new ones.
    m_tonesBefore = tones.Tones().size();
    m_engine->ProcessarCodigo(barcode);
}

QVector<TRecordingTonePlayer::Tone> Station::ScanTones() const {
    return tones.Tones().mid(m_tonesBefore);
}

QStringList Station::BoxTexts() const {
    QStringList texts;
    for (const TDialogRequest& box : dialogs.Shown())
        texts << box.text;
    return texts;
}

QVector<TTraceEvent> Station::StatementsWith(const QString& fragment) const {
    QVector<TTraceEvent> found;
    for (const TTraceEvent& event : m_statements)
        if (event.sql.contains(fragment))
            found << event;
    return found;
}

// Names match without regard to case, and the first match wins; an absent name gives a null
// QVariant.
QVariant TracedParam(const TTraceEvent& event, const QString& name) {
    for (const auto& param : event.params)
        if (param.first.compare(name, Qt::CaseInsensitive) == 0)
            return param.second;
    return {};
}
