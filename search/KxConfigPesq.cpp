/*
 * Holds the tables behind the search registry: general table numbers indexed by TKxListaTabelas,
 * the kinds the generic search serves with their catalogue entry and key column, and the kinds
 * that open their own dialogs. PreencherConfigPesquisa registers both lists into a TKxConfigPesq,
 * and KxConfigPesquisa builds one filled registry on first use that every later call shares.
 */
#include "search/KxConfigPesq.h"

#include <iterator>

namespace {

// In the order of TKxListaTabelas.
const char* const kNumerosTabelas[] = {
    "",   "25", "50", "FC", "57", "26", "03", "39", "18", "47", "23", "49", "40", "53", "CX", "42",
    "28", "55", "31", "73", "30", "06", "36", "01", "05", "70", "45", "MA", "37", "17", "22", "54",
    "33", "PA", "PL", "32", "16", "56", "SF", "12", "48", "76", "72", "OP", "98", "44", "34", "62",
    "61", "60", "29", "TP", "14", "52", "CR", "TD", "20", "EC", "EU", "41", "15", "87", "04", "08",
    "02", "PD", "86", "19", "35", "11", "TF", "13", "09", "85", "46", "24", "07", "VL", "EF", "TR",
    "74", "FQ", "TT", "SO", "MC", "CC", "RS", "CA", "6B", "GC", "F9", "EL"};
// The assertion ties the table's size to the enum, so adding a general table without its number
// fails to compile.
static_assert(std::size(kNumerosTabelas) == ltEmLinhaProduto + 1, "one number per general table");

// Ties a kind to its generic search catalogue entry number and the result column an editor takes.
struct TCatalogo {
    TKxTabelaPesquisa kind;
    int numero;
    const char* chave;
};

// The kinds the generic search serves: catalogue entry and key column.
const TCatalogo kCatalogo[] = {
    {tpAcaoManut, 14, "ID_MP"},
    {tpContas, 15, "COD_CO"},
    {tpFacas, 16, "COD_FC"},
    {tpFormas, 18, "DESC_TA"},
    {tpCfop, 17, "CFOP_CF"},
    {tpContaContabil, 7, "COD_CC"},
    {tpContaContabAnalitica, 39, "COD_CC"},
    {tpLote, 8, "LOTE_PO"},
    {tpSetor, 9, "COD_SE"},
    {tpIdentificador, 10, "IDENTIFICADOR_CL"},
    {tpCidades, 11, "NOME_CI"},
    {tpUF, 12, "UF_UF"},
    {tpUsuario, 13, "NOME_US"},
    {tpTipoDoctoFiscal, 19, "COD_TD"},
    {tpTipoTituloCred, 37, "COD_TP"},
    {tpFilial, 20, "COD_FI"},
    {tpPedVendaBloqueio, 21, "COD_PB"},
    {tpOcorrBanco, 22, "COD_OC"},
    {tpIdentifAtivo, 23, "COD_IDENTIF_MA"},
    {tpIPCRegiao, 24, "ID_RE"},
    {tpIPCMicroregiao, 25, "ID_MI"},
    {tpIPCMesoregiao, 26, "ID_ME"},
    {tpCodAjusteC197, 27, "COD_AJ"},
    {tpPictograma, 28, "ID_PI"},
    {tpMotoristas, 29, "ID_MT"},
    {tpPais, 31, "COD_PA"},
    {tpOrigemPed, 32, "COD_OR"},
    {tpAtivEconContPrev, 30, "CODIGO_AE"},
    {tpIntegracao, 33, "ID_IN"},
    {tpEquipamentoProducao, 34, "ID_EP"},
    {tpParametroFaturLote, 35, "ID_LP"},
    {tpFilialSerieFat, 36, "ID_FF"},
    {tpDefeitos, 38, "COD_DE"},
    {tpPerfilIntegrador, 40, "ID_PI"},
    {tpCarteira, 41, "CODIGO_CA"},
    {tpFuncionarios, 42, "CODIGO_FU"},
};

// Ties a kind to the dialog class it opens, its key column and its result grid's name; several
// kinds share one dialog.
struct TOutroDialogo {
    TKxTabelaPesquisa kind;
    const char* dialogo;
    const char* chave;
    const char* grade;
};

// The kinds served by their own search screens.
const TOutroDialogo kOutros[] = {
    {tpTabelas, "TfrmPesquisa", "COD_TA", "dbgPesq"},
    {tpProduto, "TfrmFindProd", "COD_PR", "dbgProcura"},
    {tpProdCli, "TfrmFindProd", "PRODCLI_PR", "dbgProcura"},
    {tpCliente, "TfrmFindCliente", "COD_CL", "dbgProcura"},
    {tpMateriaPrima, "TfrmFindMP", "COD_MP", "dbgProcura"},
    {tpTerceirizado, "TfrmFindBanca", "COD_BA", "dbgProcura"},
    {tpPedCompra, "TfrmFindPedCompra", "NUM_PC", "dbgProcura"},
    {tpRepresentante, "TfrmPesquisaRepresentante", "COD_RE", "dbgConsulta"},
    {tpGerente, "TfrmPesquisaRepresentante", "COD_RE", "dbgConsulta"},
    {tpPreposto, "TfrmPesquisaRepresentante", "COD_RE", "dbgConsulta"},
    {tpRepresPrepGerente, "TfrmPesquisaRepresentante", "COD_RE", "dbgConsulta"},
    {tpFornecedor, "TfrmPesqFornec", "CODIGO", "dbgConsulta"},
    {tpTransportadora, "TfrmPesqFornec", "CODIGO", "dbgConsulta"},
    {tpFornecTransp, "TfrmPesqFornec", "CODIGO", "dbgConsulta"},
    {tpPadronizacao, "TfrmPadronizPesq", "CODIGO_PA", "dbgPad"},
    {tpCondicaoPagamento, "TfrmPrazoPagtoPesq", "COD_PP", "dbgPrazoPagto"},
    {tpTabelaPreco, "TfrmTabPrecosPesq", "COD_TP", "dbgTabPrecos"},
    {tpPedVenda, "TfrmConsPedVenda", "NUM_PV", "dbgPed"},
    {tpAcerto, "TfrmAcertoComissaoPesq", "ID_AC", "dbgAcerto"},
    {tpAgenciaBancaria, "TfrmPesquisaAgenciaBancaria", "ID_AB", "dbgPesquisa"},
    {tpFornecedorSinc, "TfrmAltFornec", "FORNECEDOR_SF", "dbgSincFornec"},
    {tpNCM, "TfrmCadTabelaTIPI", "CODIGO_TT", "dbgTabTipi"},
    {tpMunicipioIBGE, "TfrmConMunicipiosIBGE", "CODIGO_MU", "dbgMunicipios"},
};

} // namespace

QString NumeroTabela(TKxListaTabelas tabela) {
    const int i = int(tabela);
    // A value outside the table's range gives an empty string instead of reading past the array.
    return i >= 0 && i < int(std::size(kNumerosTabelas)) ? QLatin1String(kNumerosTabelas[i]) : QString();
}

TKxListaTabelas TabelaDoNumero(const QString& numero) {
    if (numero.isEmpty())
        return ltNenhumaTabela;
    // The search starts at 1, so entry 0 never matches; a number that belongs to no table also
    // ends in ltNenhumaTabela.
    for (int i = 1; i < int(std::size(kNumerosTabelas)); ++i)
        if (numero == QLatin1String(kNumerosTabelas[i]))
            return TKxListaTabelas(i);
    return ltNenhumaTabela;
}

int NumeroCatalogo(TKxTabelaPesquisa kind, bool dataAware) {
    // The data-aware editor gets -1 for tpCarteira and tpFuncionarios even though both have
    // catalogue entries below.
    if (dataAware && (kind == tpCarteira || kind == tpFuncionarios))
        return -1;
    // Linear scan of kCatalogo; a kind not listed there, such as tpProduto, gives -1.
    for (const TCatalogo& c : kCatalogo)
        if (c.kind == kind)
            return c.numero;
    return -1;
}

void TKxConfigPesq::Registrar(TKxTabelaPesquisa kind, const QString& dialogClass, const QString& keyColumn,
                              const QString& gridName) {
    // Entries are appended without checking for the kind, so when a kind is registered twice
    // Localizar finds the first.
    m_entradas.append({kind, dialogClass, keyColumn, gridName});
}

const TFormPesquisa* TKxConfigPesq::Localizar(TKxTabelaPesquisa kind) const {
    // The returned pointer points into m_entradas, so a later Registrar that grows the vector can
    // leave it dangling.
    for (const TFormPesquisa& entrada : m_entradas)
        if (entrada.Tabela == kind)
            return &entrada;
    return nullptr;
}

void PreencherConfigPesquisa(TKxConfigPesq& config) {
    // Catalogue kinds all open TfrmFind with grid dbgProcura, and are registered before the kinds
    // with their own dialogs.
    for (const TCatalogo& c : kCatalogo)
        config.Registrar(c.kind, QStringLiteral("TfrmFind"), QLatin1String(c.chave),
                         QStringLiteral("dbgProcura"));
    for (const TOutroDialogo& o : kOutros)
        config.Registrar(o.kind, QLatin1String(o.dialogo), QLatin1String(o.chave), QLatin1String(o.grade));
}

const TKxConfigPesq& KxConfigPesquisa() {
    // The lambda runs on the first call only; every later call returns the same filled registry.
    static const TKxConfigPesq config = [] {
        TKxConfigPesq filled;
        PreencherConfigPesquisa(filled);
        return filled;
    }();
    return config;
}
