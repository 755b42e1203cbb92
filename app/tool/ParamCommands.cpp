// The parameter catalogue: what a screen's "Parâmetros da Tela" shows, and
// the catalogue's totals.

#include "app/tool/Commands.h"
#include "core/ParametrosSistema.h"
#include "core/Sistema.h"

namespace {

// Maps the catalogue's kind of a declaration to the word printed under "kind". Texto, and any kind
// the switch does not list, both fall through to "text".
const char* kindName(const TParametro& parametro) {
    switch (TParametrosSistema::Tipo(parametro)) {
    case TParametrosSistema::TTipo::Chave:
        return "switch";
    case TParametrosSistema::TTipo::Lista:
        return "list";
    case TParametrosSistema::TTipo::Texto:
        break;
    }
    return "text";
}

// One line per declaration of the screen, in the order the dialog shows
// them, with the value PARAM holds (a password's only as set or not).
void params(TToolOutput& output, const QStringList& arguments) {
    // No option takes a value here and --summary is the only switch, so any other word starting
    // with "--" is a usage error; the screen's name comes as a positional word.
    const TToolArguments args(arguments, {}, {QStringLiteral("--summary")});
    const TParametrosSistema& catalogo = GetParametrosSistema();
    // The totals come from the catalogue alone, so this path returns before the system is started
    // and before any value is read.
    if (args.Has(QStringLiteral("--summary"))) {
        if (!args.Positional().isEmpty())
            throw TToolArguments::Error(QStringLiteral("params takes SCREEN or --summary"));
        output.Line(TJsonObject()
                        .number("declarations", catalogo.Count())
                        .number("groups", catalogo.GroupCount())
                        .number("repeated", catalogo.RepeatedCount()));
        return;
    }
    // More than one positional word is refused here; none at all is refused by Required just
    // below, which names what is missing.
    if (args.Positional().size() > 1)
        throw TToolArguments::Error(QStringLiteral("params takes SCREEN or --summary"));
    const QString tela = args.Required(0, "the screen's name");
    const QVector<const TParametro*> declaracoes = catalogo.ParametersOfForm(tela);
    TSistema& sistema = GetSistema();
    // Started only on this path, because ReadParam needs the running system while listing the
    // declarations does not.
    sistema.Iniciar();
    // Walks the vector from its last element to its first, so the lines come out in the reverse of
    // the order ParametersOfForm returns.
    for (auto it = declaracoes.crbegin(); it != declaracoes.crend(); ++it) {
        const TParametro& p = **it;
        QString valor = sistema.ReadParam(p.Grupo(), p.Chave());
        // Only non-empty values of keys the catalogue calls secret are masked. An unset secret
        // still prints as an empty string, and a set one always prints as the same eight
        // asterisks, whatever its length.
        if (TParametrosSistema::Secreto(p.Chave()) && !valor.isEmpty())
            valor = QStringLiteral("********");
        output.Line(TJsonObject()
                        .text("group", p.Grupo())
                        .text("key", p.Chave())
                        .text("kind", QLatin1String(kindName(p)))
                        .texts("options", p.Opcoes())
                        .text("screens", p.Formularios())
                        .text("description", p.Descricao())
                        .text("value", valor));
    }
}

} // namespace

QVector<TToolCommand> ParamCommands() {
    return {{"params", "SCREEN | --summary",
             "the screen's company parameters as its \"Parâmetros da Tela\" shows them, with their values; "
             "or the catalogue's totals",
             params}};
}
