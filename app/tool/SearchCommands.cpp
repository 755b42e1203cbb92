// The generic search without its window: a catalogue entry's search as the
// dialog runs it, for scripts and for trying a register's statement.

#include "app/tool/Commands.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "search/FindSearch.h"

namespace {

// search N --field CAPTION --text TEXT [--sub]: one line per result row
// (the grid's columns, by the result's column names), then the total.
void search(TToolOutput& output, const QStringList& arguments) {
    // --field and --text take a value and --sub is a switch; any other "--" word is a usage error.
    const TToolArguments args(arguments, {QStringLiteral("--field"), QStringLiteral("--text")},
                              {QStringLiteral("--sub")});
    if (args.Positional().size() != 1)
        throw TToolArguments::Error(QStringLiteral("search takes N --field CAPTION --text TEXT [--sub]"));
    bool ok = false;
    // toInt reports failure through ok, so "12a" or an empty word is refused rather than read as
    // entry 0.
    const int numero = args.Required(0, "the catalogue number").toInt(&ok);
    if (!ok)
        throw TToolArguments::Error(QStringLiteral("the catalogue number must be a whole number"));
    GetSistema().Iniciar();
    // The entry is looked up only after the system is started; an empty optional means no entry
    // with that number, which is reported as a usage error.
    const std::optional<Search::TFindCatalogueEntry> entrada = Search::CatalogueEntryForUser(numero);
    if (!entrada)
        throw TToolArguments::Error(QStringLiteral("there is no catalogue entry %1").arg(numero));
    // Only the first string of the entry's search is parsed for fields; value(0) gives an empty
    // string when the list is empty.
    const QVector<Search::TFindField> campos = Search::ParseFieldList(entrada->pesquisa.value(0));
    Search::TFindRequest pedido;
    // Without --field, index 0 is used. A caption that FieldByCaption does not find gives a
    // negative index, answered below with every caption the entry has.
    pedido.field = args.Has(QStringLiteral("--field"))
                       ? Search::FieldByCaption(campos, args.Value(QStringLiteral("--field")))
                       : 0;
    if (pedido.field < 0) {
        QStringList captions;
        for (const Search::TFindField& campo : campos)
            captions << campo.caption;
        throw TToolArguments::Error(
            QStringLiteral("entry %1 has no field \"%2\" (fields: %3)")
                .arg(numero)
                .arg(args.Value(QStringLiteral("--field")), captions.join(QStringLiteral(", "))));
    }
    pedido.text = args.Value(QStringLiteral("--text"));
    pedido.subProcura = args.Has(QStringLiteral("--sub"));

    TSQLQuery query(nullptr, Search::CatalogueConnection(*entrada));
    query.setObjectName(QStringLiteral("sqlProcura"));
    Search::PrepararConsulta(query, entrada->pesquisa, campos, pedido);
    query.Open();
    qint64 total = 0;
    // total is raised in the loop's step together with Next, so it equals the number of rows
    // visited when Eof ends the loop.
    for (; !query.Eof(); query.Next(), ++total) {
        TJsonObject linha;
        // Only fields whose column the result actually has are printed, each keyed by the result's
        // own column name; a missing column is left out of the line instead of failing.
        for (const Search::TFindField& campo : campos)
            if (const TField* field = query.FindField(campo.column))
                linha.text(field->FieldName().toUtf8().constData(), field->AsString());
        output.Line(linha);
    }
    output.Line(TJsonObject().number("total", total));
}

} // namespace

QVector<TToolCommand> SearchCommands() {
    return {
        {"search", "N --field CAPTION --text TEXT [--sub]",
         "catalogue entry N's search as the generic search dialog runs it: one line per row, then the total",
         &search}};
}
