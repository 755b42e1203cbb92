/*
 * Reads and updates the registration of one customer or supplier, comparing it with looked-up
 * values and saving the changes. DefinirTipo selects the table and CarregarCadastro opens
 * sqlProcura on one code; Atual, RegimeAtual, Difere and Conferir all read through that open
 * query. Gravar writes through the client dataset of the selected type inside a transaction, logs
 * the changes and reopens sqlProcura. The type must be set before a code is loaded, since
 * switching it closes the query; m_tipo and m_codigo are the state the methods share.
 */
#include "services/registry/CadastroSintegra.h"

#include "core/Exceptions.h"
#include "core/GlobalChangeLog.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"

namespace {

// Each column is aliased to its name in CamposCadastro, so Atual and Conferir read customer and
// supplier rows with the same field names.
const QString kProcuraCliente = QStringLiteral(
    "SELECT NOME_CL AS NOME, INSC_CL AS IE, RUA_CL AS RUA, BAIRRO_CL AS BAIRRO, CEP_CL AS CEP, CIDADE_CL AS "
    "CIDADE, UF_CL AS UF, "
    "FONE_CL AS FONE, ENDER_NUMERO_CL AS NUMERO, ENDER_COMPL_CL AS COMPL, REGIME_TRIBUTARIO_CL AS RTRIB, "
    "EMAIL_CL as EMAIL "
    "FROM CLIENTE "
    "WHERE COD_CL = :CODIGO ");

// The same aliases as the customer query, over the supplier's own column names.
const QString kProcuraFornecedor = QStringLiteral(
    "SELECT NOME, INSCRESTADUAL AS IE, RUA, BAIRRO, CEP, CIDADE, UF, FONE, ENDER_NUMERO_FO AS NUMERO, "
    "ENDER_COMPL_FO AS COMPL, REGIME_TRIBUTARIO_FO AS RTRIB, E_MAIL as EMAIL "
    "FROM FORNECEDOR "
    "WHERE CODIGO = :CODIGO ");

const QString kCnpjCliente = QStringLiteral("select CGC_CL from CLIENTE where COD_CL = :CODIGO");
const QString kCnpjFornecedor = QStringLiteral("select CNPJ_FO from FORNECEDOR where CODIGO = :CODIGO");

// Selects the raw column names that kColunas writes into, plus COD_CL, the key field the
// constructor sets, so the saved row can be located.
const QString kGravarCliente = QStringLiteral(
    "select C.NOME_CL, C.RUA_CL, C.BAIRRO_CL, C.CEP_CL, C.CIDADE_CL, C.UF_CL, C.FONE_CL, C.ENDER_NUMERO_CL, "
    "C.ENDER_COMPL_CL,\n"
    "       C.INSC_CL, C.REGIME_TRIBUTARIO_CL, C.COD_CL, C.EMAIL_CL\n"
    "from CLIENTE C\n"
    "where C.COD_CL = :CODIGO  ");

const QString kGravarFornecedor = QStringLiteral(
    "select F.NOME, F.RUA, F.BAIRRO, F.CEP, F.CIDADE, F.UF, F.FONE, F.ENDER_NUMERO_FO, F.ENDER_COMPL_FO, "
    "F.INSCRESTADUAL,\n"
    "       F.REGIME_TRIBUTARIO_FO, F.CODIGO, f.E_MAIL\n"
    "from FORNECEDOR F\n"
    "where F.CODIGO = :CODIGO   ");

// The columns each field is saved into, customer and supplier.
struct TColunas {
    const char* cliente;
    const char* fornecedor;
};
// Indexed by int(campo), so the rows must keep TCampoCadastro's order and count; the IE columns
// are second because IE is the second enumerator.
const TColunas kColunas[kCamposCadastro] = {
    {"NOME_CL", "NOME"},     {"INSC_CL", "INSCRESTADUAL"},
    {"RUA_CL", "RUA"},       {"ENDER_NUMERO_CL", "ENDER_NUMERO_FO"},
    {"BAIRRO_CL", "BAIRRO"}, {"ENDER_COMPL_CL", "ENDER_COMPL_FO"},
    {"CEP_CL", "CEP"},       {"CIDADE_CL", "CIDADE"},
    {"UF_CL", "UF"},         {"FONE_CL", "FONE"},
    {"EMAIL_CL", "E_MAIL"},
};

int indice(TCampoCadastro campo) {
    return int(campo);
}

} // namespace

// Atual also indexes this vector by int(campo), so its order must match the enumeration just as
// kColunas does; Conferir and Gravar walk it in this order.
const QVector<TInfoCampo>& CamposCadastro() {
    static const QVector<TInfoCampo> kCampos = {
        {TCampoCadastro::Nome, QStringLiteral("NOME"), QStringLiteral("Nome")},
        {TCampoCadastro::IE, QStringLiteral("IE"), QStringLiteral("IE")},
        {TCampoCadastro::Rua, QStringLiteral("RUA"), QStringLiteral("Rua")},
        {TCampoCadastro::Numero, QStringLiteral("NUMERO"), QStringLiteral("Número")},
        {TCampoCadastro::Bairro, QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
        {TCampoCadastro::Compl, QStringLiteral("COMPL"), QStringLiteral("Compl")},
        {TCampoCadastro::Cep, QStringLiteral("CEP"), QStringLiteral("CEP")},
        {TCampoCadastro::Cidade, QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {TCampoCadastro::Uf, QStringLiteral("UF"), QStringLiteral("UF")},
        {TCampoCadastro::Fone, QStringLiteral("FONE"), QStringLiteral("Fone")},
        {TCampoCadastro::Email, QStringLiteral("EMAIL"), QStringLiteral("Email")},
    };
    return kCampos;
}

const QVector<TRegime>& Regimes() {
    static const QVector<TRegime> kRegimes = {
        {QStringLiteral("LUCRO REAL"), QStringLiteral("LR"), QStringLiteral("Lucro Real")},
        {QStringLiteral("LUCRO PRESUMIDO"), QStringLiteral("LP"), QStringLiteral("Lucro Presumido")},
        {QStringLiteral("SIMPLES"), QStringLiteral("SI"), QStringLiteral("Simples")},
        {QStringLiteral("MEI - MICRO EMPREENDEDOR INDIVIDUAL"), QStringLiteral("ME"),
         QStringLiteral("MEI - Micro Empreendedor Individual")},
    };
    return kRegimes;
}

// A linear search by exact, case-sensitive code: "SI" gives "Simples", "si" gives an empty string.
QString DescricaoRegime(const QString& codigo) {
    for (const TRegime& regime : Regimes())
        if (regime.codigo == codigo)
            return regime.descricao;
    return QString();
}

// An exact, case-sensitive comparison against two fixed codes; any other code, an empty one
// included, gives false.
bool RegimeEditavel(const QString& codEmpresa) {
    return codEmpresa == QLatin1String("CALVORA") || codEmpresa == QLatin1String("VOLMIR");
}

TValoresCadastro ValoresDaConsulta(const TDadosReceita& dados) {
    TValoresCadastro v;
    v[indice(TCampoCadastro::Nome)] = dados.nome;
    // Dots, slashes and hyphens are dropped from the IE; the city arrives already cleaned by
    // LerConsulta, and status and regime are not carried over.
    v[indice(TCampoCadastro::IE)] = SomenteDigitos(dados.ie);
    v[indice(TCampoCadastro::Rua)] = dados.rua;
    v[indice(TCampoCadastro::Numero)] = dados.numero;
    v[indice(TCampoCadastro::Bairro)] = dados.bairro;
    v[indice(TCampoCadastro::Compl)] = dados.complemento;
    v[indice(TCampoCadastro::Cep)] = FormatarCep(dados.cep);
    v[indice(TCampoCadastro::Cidade)] = dados.cidade;
    v[indice(TCampoCadastro::Uf)] = dados.uf;
    v[indice(TCampoCadastro::Fone)] = dados.fone;
    v[indice(TCampoCadastro::Email)] = dados.email;
    return v;
}

int SaldoDaResposta(const QString& resposta) {
    bool ok = false;
    // Surrounding blanks are ignored: " 12 " gives 12, while "12.5", "abc" and an empty answer
    // give 0.
    const int saldo = resposta.trimmed().toInt(&ok);
    return ok ? saldo : 0;
}

const QString TdmCadastroSintegra::kCliente = QStringLiteral("Cliente");
const QString TdmCadastroSintegra::kFornecedor = QStringLiteral("Fornecedor");

// sqlProcura starts on the customer query to match m_tipo. Each save chain reads its query through
// its provider into its client dataset, and the key fields let the saved row be found when the
// update is applied.
TdmCadastroSintegra::TdmCadastroSintegra(QObject* owner)
    : QObject(owner)
    , sqlProcura(NewQuery(*this, "sqlProcura", kProcuraCliente))
    , sqlCnpjCliente(NewQuery(*this, "sqlCnpjCliente", kCnpjCliente))
    , sqlCnpjFornecedor(NewQuery(*this, "sqlCnpjFornecedor", kCnpjFornecedor))
    , sqlGravarCliente(NewQuery(*this, "sqlGravarCliente", kGravarCliente))
    , dspGravarCliente(NewProvider(*this, "dspGravarCliente", *sqlGravarCliente))
    , cdsGravarCliente(NewClientDataSet(*this, "cdsGravarCliente", *dspGravarCliente))
    , sqlGravarFornecedor(NewQuery(*this, "sqlGravarFornecedor", kGravarFornecedor))
    , dspGravarFornecedor(NewProvider(*this, "dspGravarFornecedor", *sqlGravarFornecedor))
    , cdsGravarFornecedor(NewClientDataSet(*this, "cdsGravarFornecedor", *dspGravarFornecedor))
    , m_tipo(kCliente)
    , m_log(new TGlobalChangeLog(this)) {
    setObjectName(QStringLiteral("dmCadastroSintegra"));
    GetSistema().ConnectDataModule(*this);
    GetSistema().SetKeyFields(*cdsGravarCliente, QStringLiteral("COD_CL"));
    GetSistema().SetKeyFields(*cdsGravarFornecedor, QStringLiteral("CODIGO"));
}

void TdmCadastroSintegra::DefinirTipo(const QString& tipo) {
    // An unknown type raises before anything changes, so the previous type and query stay in
    // place.
    if (tipo != kCliente && tipo != kFornecedor)
        throw ESistemaError(QStringLiteral("Tipo de cadastro desconhecido: %1").arg(tipo));
    m_tipo = tipo;
    // While closed, the query makes Encontrado false until CarregarCadastro runs again, so a
    // record of the old type is never read under the new one. m_codigo is kept, but Gravar refuses
    // without a loaded record.
    sqlProcura->Close();
    sqlProcura->SetSQL(cliente() ? kProcuraCliente : kProcuraFornecedor);
}

int TdmCadastroSintegra::codigoNumerico(const QString& codigo) const {
    bool ok = false;
    // " 17 " gives 17; "17a" or an empty code raises, naming the type in lower case.
    const int numero = codigo.trimmed().toInt(&ok);
    if (!ok)
        throw ESistemaError(QStringLiteral("Código de %1 inválido: %2").arg(m_tipo.toLower(), codigo));
    return numero;
}

bool TdmCadastroSintegra::LerCnpj(const QString& codigo, QString* cnpj) {
    // A query of its own, so reading a CNPJ leaves the registration loaded in sqlProcura
    // untouched.
    TSQLQuery& q = cliente() ? *sqlCnpjCliente : *sqlCnpjFornecedor;
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigoNumerico(codigo));
    q.Open();
    // With no row, cnpj is left unchanged; with a row, only its first column is read, and cnpj
    // must not be null.
    if (q.Eof())
        return false;
    *cnpj = q.Fields(0).AsString();
    return true;
}

void TdmCadastroSintegra::CarregarCadastro(const QString& codigo) {
    // The number is checked before m_codigo changes, so an invalid code raises and keeps the
    // previous one; the trimmed text is stored for Gravar.
    const int numero = codigoNumerico(codigo);
    m_codigo = codigo.trimmed();
    sqlProcura->Close();
    sqlProcura->ParamByName(QStringLiteral("CODIGO")).setAsInteger(numero);
    sqlProcura->Open();
}

bool TdmCadastroSintegra::Encontrado() const {
    return sqlProcura->Active() && !sqlProcura->Eof();
}

QString TdmCadastroSintegra::Atual(TCampoCadastro campo) const {
    if (!Encontrado())
        return QString();
    // Read by its alias, so the same call serves both types.
    return sqlProcura->FieldByName(CamposCadastro()[indice(campo)].nome).AsString();
}

QString TdmCadastroSintegra::RegimeAtual() const {
    return Encontrado() ? sqlProcura->FieldByName(QStringLiteral("RTRIB")).AsString() : QString();
}

bool TdmCadastroSintegra::Difere(TCampoCadastro campo, const QString& valor) const {
    return valor != Atual(campo);
}

QString TdmCadastroSintegra::Conferir(const TValoresCadastro& valores) const {
    auto valor = [&valores](TCampoCadastro campo) { return valores[indice(campo)]; };
    // The checks run in this order and stop at the first failure. A name or street needs at least
    // four characters, so "ABC" fails and "ABCD" passes. Number, district, CEP, city and state
    // only need to be non-empty, while IE, complement, phone and email are checked for width
    // alone.
    if (valor(TCampoCadastro::Nome).size() <= 3)
        return QStringLiteral("O nome esta inválido");
    if (valor(TCampoCadastro::Rua).size() <= 3)
        return QStringLiteral("A rua esta inválida");
    if (valor(TCampoCadastro::Numero).isEmpty())
        return QStringLiteral("O número deve ser informado.");
    if (valor(TCampoCadastro::Bairro).isEmpty())
        return QStringLiteral("O bairro deve ser informado.");
    if (valor(TCampoCadastro::Cep).isEmpty())
        return QStringLiteral("O CEP deve ser informado.");
    if (valor(TCampoCadastro::Cidade).isEmpty())
        return QStringLiteral("A cidade deve ser informada.");
    if (valor(TCampoCadastro::Uf).isEmpty())
        return QStringLiteral("O estado deve ser informado.");
    // A value the column cannot hold is refused whole, never cut.
    if (sqlProcura->Active())
        for (const TInfoCampo& info : CamposCadastro()) {
            // The width comes from the loaded query's field, whose alias stands for the stored
            // column; a width of 0 skips the check. A 31-character city against a 30-character
            // field gives "O campo Cidade tem 31 caracteres, mas o cadastro aceita no máximo 30."
            const int largura = sqlProcura->FieldByName(info.nome).Size();
            const int tamanho = valor(info.campo).size();
            if (largura > 0 && tamanho > largura)
                return QStringLiteral("O campo %1 tem %2 caracteres, mas o cadastro aceita no máximo %3.")
                    .arg(info.legenda)
                    .arg(tamanho)
                    .arg(largura);
        }
    return QString();
}

void TdmCadastroSintegra::Gravar(const TValoresCadastro& valores, const QString& regimeCodigo) {
    // Without a loaded record, nothing is opened and nothing is written.
    if (!Encontrado())
        return;
    TClientDataSet& cds = cliente() ? *cdsGravarCliente : *cdsGravarFornecedor;
    TSQLConnection& conexao = GetSistema().MainConnection();
    try {
        TTransactionScope transacao(
            conexao, TTransactionDesc{GetSistema().TransactionId(), TTransIsolationLevel::ReadCommitted});
        cds.Close();
        // The row is read again inside the transaction by the code last loaded, not taken from
        // sqlProcura; if it has gone meanwhile, the method returns without writing or reopening.
        cds.Params().ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigoNumerico(m_codigo));
        cds.Open();
        if (cds.IsEmpty())
            return;
        cds.Edit();
        for (const TInfoCampo& info : CamposCadastro()) {
            const QString& valor = valores[indice(info.campo)];
            // An empty IE keeps the stored one, so a consultation that found none does not erase
            // it; every other field is written even when empty.
            if (info.campo == TCampoCadastro::IE && valor.isEmpty())
                continue;
            const TColunas& colunas = kColunas[indice(info.campo)];
            cds.FieldByName(QLatin1String(cliente() ? colunas.cliente : colunas.fornecedor))
                .setAsString(valor);
        }
        if (!regimeCodigo.isEmpty())
            cds.FieldByName(cliente() ? QStringLiteral("REGIME_TRIBUTARIO_CL")
                                      : QStringLiteral("REGIME_TRIBUTARIO_FO"))
                .setAsString(regimeCodigo);
        // The change log is written from the posted dataset before the update is applied, inside
        // the same transaction, so log rows and change are committed together.
        cds.Post();
        m_log->GravarLogAlteracoes(cliente() ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR"), cds);
        cds.ApplyUpdates(0);
        transacao.Commit();
    } catch (...) {
        // Nothing was written: the change waits for no later save.
        if (cds.Active())
            cds.CancelUpdates();
        throw;
    }
    // Reached only after a commit, so Atual then shows the saved values.
    Reopen(*sqlProcura);
}
