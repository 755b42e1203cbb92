// Reports without a screen: a layout of a screen key (stored, or a file
// being written) run over the rows of the administrator's own statement.

#include "app/tool/Commands.h"
#include "core/Sistema.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "services/reports/DmFastReport.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The statement must read rows: its first word (after comments) is SELECT
// or WITH. The read-only transaction it runs in refuses any write, also one
// made by a procedure the select calls.
bool lerLinhas(const QString& sql) {
    static const QRegularExpression inicio(
        QStringLiteral("^(?:\\s+|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*(select|with)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return inicio.match(sql).hasMatch();
}

// Copies the statement's rows into a report table while a read-only transaction on the main
// connection is open.
std::shared_ptr<const TReportTable> linhasDe(const QString& sql) {
    TSQLConnection& connection = GetSistema().MainConnection();
    TTransactionDesc somenteLeitura;
    somenteLeitura.ReadOnly = true;
    connection.StartTransaction(somenteLeitura);
    // Declared before the query, so the query is destroyed first and the rollback runs after it.
    // The rollback runs whether FromQuery returns or throws, so the transaction is never
    // committed.
    const auto fim = qScopeGuard([&] { connection.Rollback(somenteLeitura); });
    TOneShotQuery query(&connection, sql);
    return TReportTable::FromQuery(query);
}

void reportRender(TToolOutput& output, const QStringList& arguments) {
    const QString form = QStringLiteral("--form"), code = QStringLiteral("--code"),
                  layout = QStringLiteral("--layout"), sql = QStringLiteral("--sql");
    const QStringList saidas{QStringLiteral("--pdf"), QStringLiteral("--html"), QStringLiteral("--csv")};
    // Every option of this command takes a value; no switch is declared, so a bare word like --pdf
    // without a file name fails in the parser.
    const TToolArguments args(arguments, QStringList{form, code, layout, sql} + saidas);
    // Required throws first when no word is given; the size check then refuses any extra word
    // after render.
    if (args.Required(0, "the action") != QLatin1String("render") || args.Positional().size() != 1)
        throw TToolArguments::Error(QStringLiteral("report takes the action render"));
    // Has(code) == Has(layout) is true when both or neither are given, so exactly one source of
    // the layout passes, together with --form and --sql.
    if (!args.Has(form) || !args.Has(sql) || args.Has(code) == args.Has(layout))
        throw TToolArguments::Error(
            QStringLiteral("report render takes --form KEY, --code N or --layout FILE, and --sql"));
    const QString statement = args.Value(sql);
    // Checked before Iniciar, so a statement that does not read rows fails without starting the
    // system.
    if (!lerLinhas(statement))
        throw TToolArguments::Error(QStringLiteral("--sql takes a SELECT statement"));

    GetSistema().Iniciar();
    QObject owner;
    TdmFastReport dm(&owner);
    dm.SetFormulario(args.Value(form));
    if (args.Has(code)) {
        const int codigo = int(args.Number(code, 0));
        // The code is looked up in the form's stored list before Carregar, so an unknown code
        // fails with a message naming both the form and the code.
        const QVector<TRelatorioListado> lista =
            TReportStore(GetSistema().MainConnection()).Listar(dm.Formulario());
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [&](const TRelatorioListado& r) { return r.codigo == codigo; });
        if (it == lista.end())
            throw EReportError(QStringLiteral("O formulário \"%1\" não tem o relatório %2.")
                                   .arg(dm.Formulario())
                                   .arg(codigo));
        dm.Carregar(codigo);
    } else {
        QFile file(args.Value(layout));
        if (!file.open(QIODevice::ReadOnly))
            throw EReportError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                   .arg(file.fileName(), file.errorString()));
        // The file's whole contents are handed over together with its name; a file that cannot be
        // opened stops here with the system's reason.
        dm.CarregarXml(file.readAll(), file.fileName());
    }
    dm.SetTituloRelatorio(dm.Descricao());
    // linhasDe runs only now, after a layout was found and loaded, so the statement is never
    // executed for a missing layout.
    const std::unique_ptr<TRelatorioGerado> relatorio = dm.Gerar(linhasDe(statement));
    // Each export is written only when its option was given; with none, the report is still
    // generated and its counts printed.
    if (args.Has(saidas[0]))
        relatorio->ExportarPdf(args.Value(saidas[0]), dm.EmbutirFontesPdf());
    if (args.Has(saidas[1]))
        relatorio->ExportarHtml(args.Value(saidas[1]));
    if (args.Has(saidas[2]))
        relatorio->ExportarCsv(args.Value(saidas[2]));
    output.Line(TJsonObject().number("pages", relatorio->Paginas()).number("rows", relatorio->Linhas()));
}

} // namespace

QVector<TToolCommand> ReportCommands() {
    return {
        {"report",
         "render --form KEY (--code N | --layout FILE) --sql \"SELECT ...\" [--pdf F] [--html F] [--csv F]",
         "runs a layout over the rows of a read-only statement and writes its exports", reportRender},
    };
}
