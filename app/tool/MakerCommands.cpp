// The maker's web API (tokens, the company's credits) and the registry
// update of a customer or supplier, as the screens use them.

#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "net/HttpClient.h"
#include "services/maker/HttpOru.h"
#include "services/registry/CadastroSintegra.h"
#include "services/registry/ConsultaThread.h"

namespace {

// This option is shared by both commands. It replaces the installation's user before any request
// is made.
const QString kUsuario = QStringLiteral("--usuario");

// Tokens never reach the output: only that one came, and its length.
TJsonObject linhaToken(int versao, const QString& token) {
    // The token text itself is replaced by "***". Only its version and length show whether a real
    // token came back.
    return TJsonObject()
        .text("type", QStringLiteral("token"))
        .number("version", versao)
        .text("access_token", QStringLiteral("***"))
        .number("length", token.size());
}

// If the option is absent, the system keeps the user it already has.
void definirUsuario(const TToolArguments& args) {
    if (args.Has(kUsuario))
        GetSistema().SetUsuario(args.Value(kUsuario));
}

// The version-2 token of the registry update, on the caller's client.
QString tokenConsulta(const TApiEmpresa& api, Net::THttpClient& http) {
    // This asks for a token with the consultation pair and extracts it from the raw answer.
    // registry-update uses it before checking the balance.
    return TokenDaResposta(api.SolicitarTokenApi(http, SegredosOru::ParConsulta()));
}

// api token [--v2] | api saldo
void apiCommand(TToolOutput& output, const QStringList& arguments) {
    const TToolArguments args(arguments, {kUsuario}, {QStringLiteral("--v2")});
    const QString what = args.Required(0, "token or saldo");
    // This accepts "token", "token --v2" and "saldo". It rejects "saldo --v2", any other word and
    // any extra positional argument.
    if (args.Positional().size() > 1 || (what != QLatin1String("token") && what != QLatin1String("saldo")) ||
        (what == QLatin1String("saldo") && args.Has(QStringLiteral("--v2"))))
        throw TToolArguments::Error(QStringLiteral("api takes token [--v2] or saldo"));
    definirUsuario(args);
    // A version-1 token comes from THttpOru with the tickets pair and carries its own expiry. It
    // returns before TApiEmpresa or an HTTP client is created.
    if (what == QLatin1String("token") && !args.Has(QStringLiteral("--v2"))) {
        THttpOru oru(SegredosOru::ParTickets());
        const QString token = oru.ObterToken();
        output.Line(linhaToken(1, token).text("valid_until", oru.Validade().toString(Qt::ISODate)));
        return;
    }
    // The v2 token and the saldo query share one client and one token request, because the balance
    // query needs that token.
    const TApiEmpresa api = TApiEmpresa::DaInstalacao();
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const QString resposta = api.SolicitarTokenApi(*http, SegredosOru::ParConsulta());
    const QString token = TokenDaResposta(resposta);
    if (what == QLatin1String("token")) {
        // expires_in is read again from the raw answer, not from the extracted token.
        output.Line(linhaToken(2, token).number("expires_in", LerRespostaToken(resposta.toUtf8()).expiresIn));
        return;
    }
    // The line holds both the parsed credit count and the raw answer, so a bad parse can be
    // checked against the text.
    const QString saldo = api.ConsultarSaldoEmpresa(*http, token);
    output.Line(TJsonObject()
                    .text("type", QStringLiteral("saldo"))
                    .number("creditos", SaldoDaResposta(saldo))
                    .text("resposta", saldo));
}

// registry-update (--cliente CODE | --fornecedor CODE) [--gravar]: the
// differences between the registration and the registry's answer; with
// --gravar the answer is saved as the form's "&Gravar" saves it.
void registryUpdate(TToolOutput& output, const QStringList& arguments) {
    const QString cliente = QStringLiteral("--cliente");
    const QString fornecedor = QStringLiteral("--fornecedor");
    const TToolArguments args(arguments, {cliente, fornecedor, kUsuario}, {QStringLiteral("--gravar")});
    // The two Has() results are equal only when both options or neither are given. Either case is
    // a usage error.
    if (!args.Positional().isEmpty() || args.Has(cliente) == args.Has(fornecedor))
        throw TToolArguments::Error(
            QStringLiteral("registry-update takes --cliente CODE or --fornecedor CODE, and --gravar"));
    const QString tipo = args.Has(cliente) ? TdmCadastroSintegra::kCliente : TdmCadastroSintegra::kFornecedor;
    const QString codigo = args.Value(args.Has(cliente) ? cliente : fornecedor);

    // The system is started before --usuario is applied and before the registration is read from
    // the database.
    GetSistema().Iniciar();
    definirUsuario(args);
    TdmCadastroSintegra dm;
    dm.DefinirTipo(tipo);
    QString cnpj;
    // An unknown code stops the command before any remote call, so no credit is spent. Example
    // message: "Cliente 42 não encontrado."
    if (!dm.LerCnpj(codigo, &cnpj))
        throw ESistemaError(QStringLiteral("%1 %2 não encontrado.").arg(tipo, codigo.trimmed()));
    dm.CarregarCadastro(codigo);

    const TApiEmpresa api = TApiEmpresa::DaInstalacao();
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const QString token = tokenConsulta(api, *http);
    // The balance is checked before the consultation. Zero or negative credits stop it with no
    // registry request.
    if (SaldoDaResposta(api.ConsultarSaldoEmpresa(*http, token)) <= 0)
        throw ESistemaError(QStringLiteral("Não é possível realizar a consulta. Saldo insuficiente."));
    // Answers are kept in PastaConsultas(). On error the message is thrown together with the path
    // of the saved answer.
    const TResultadoConsulta resultado = ExecutarConsulta({api, token, cnpj, PastaConsultas()});
    if (!resultado.erro.isEmpty())
        throw ESistemaError(resultado.erro, QStringLiteral("Resposta guardada em ") + resultado.arquivoErro);

    // Each registration field the registry disagrees with gives one line. The values array is
    // indexed by the field's enum value.
    const TValoresCadastro valores = ValoresDaConsulta(resultado.dados);
    for (const TInfoCampo& info : CamposCadastro())
        if (dm.Difere(info.campo, valores[int(info.campo)]))
            output.Line(TJsonObject()
                            .text("field", info.nome)
                            .text("current", dm.Atual(info.campo))
                            .text("registry", valores[int(info.campo)]));
    // The registry brings no regime: the companies that keep it see theirs differ.
    const QString regimeAtual = DescricaoRegime(dm.RegimeAtual());
    // The comparison ignores case, so "SIMPLES" and "Simples" give no line.
    if (RegimeEditavel(GetSistema().CodEmpresa()) &&
        resultado.dados.regime.compare(regimeAtual, Qt::CaseInsensitive) != 0)
        output.Line(TJsonObject()
                        .text("field", QStringLiteral("RTRIB"))
                        .text("current", regimeAtual)
                        .text("registry", resultado.dados.regime));
    // Without --gravar nothing is written, and the difference lines are the whole result.
    if (!args.Has(QStringLiteral("--gravar")))
        return;
    // Conferir checks the new values first. If it reports a problem, the command stops before
    // anything is saved.
    const QString problema = dm.Conferir(valores);
    if (!problema.isEmpty())
        throw ESistemaError(problema);
    // After the save, one "updated" line follows the differences.
    dm.Gravar(valores, QString());
    output.Line(TJsonObject().boolean("updated", true));
}

} // namespace

// Each row holds the name, the argument synopsis and the summary the usage prints, followed by the
// function.
QVector<TToolCommand> MakerCommands() {
    return {
        {"api", "token [--v2] | saldo [--usuario NAME]",
         "a token of the maker's API (masked) or the company's consultation credits", apiCommand},
        {"registry-update", "(--cliente CODE | --fornecedor CODE) [--gravar] [--usuario NAME]",
         "the registry's answer for a customer or supplier against its registration; --gravar saves it",
         registryUpdate},
    };
}
