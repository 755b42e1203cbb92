/*
 * Posts production into stock. LancarEntrada reads the PARAM switches, checks the request and
 * clears whatever its kind does not use, then builds the size lines with their new quantities.
 * Inside one transaction it then writes, for each line with a quantity, an ENTRADAMP row and a
 * PRODUCAO_ESTOQUE row that share a document key, after finding or creating the line's stock item.
 * The statements are made once and reused; m_sqlLinhas and m_sqlItemEstoque get new SQL text on
 * each call. SetConnection must come before any posting, or connection() throws.
 */
#include "station/DmEstoqueProducao.h"

#include "core/Rounding.h"
#include "core/TextRoutines.h"
#include "db/IConnectable.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <algorithm>

namespace {

using Tipo = TTipoLancProducaoEstoque;

// One row per size of an order item: ITENSPV joined to ITENSPVGRADE, with the branch of the order
// and of the programming. QTDE_JA_LANCADA sums what the active ('A') postings of that item have
// already entered for that size, through their ENTRADAMP rows. The where clause is appended by the
// caller.
const QString kLinhas = QStringLiteral(
    "select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, IT.PROG_IT, IT.FICHA_IT, G.TAM_IT, "
    "G.QTPED_IT,\n"
    "       (SELECT PEDVENDA.FILIAL_PV FROM PEDVENDA WHERE PEDVENDA.NUM_PV = IT.PEDIDO_IT) FILIAL_PEDVENDA,\n"
    "       (SELECT PROGRAMACAO.FILIAL_PO FROM PROGRAMACAO WHERE PROGRAMACAO.NUM_PO = IT.PROG_IT) "
    "FILIAL_PROGRAMACAO,\n"
    "       ( select sum(EMP.QTDE_EMP)\n"
    "         from PRODUCAO_ESTOQUE PE\n"
    "         inner join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES\n"
    "                                 and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES\n"
    "                                 and EMP.SERIE_EMP = PE.SERIE_EMP_ES\n"
    "                                 and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES\n"
    "                                 and EMP.ITEM_EMP = PE.ITEM_EMP_ES\n"
    "                                 and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES\n"
    "                                 and EMP.TAMANHO_EMP = G.TAM_IT\n"
    "         where PE.PEDIDO_ES = IT.PEDIDO_IT and PE.ITEM_PED_ES = IT.ITEM_IT\n"
    "               and PE.STATUS_ES = 'A' \n"
    "       ) as QTDE_JA_LANCADA\n"
    "from ITENSPV IT\n"
    "inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT");
// kFiltroTamanho begins with "and", so it is only valid after kFiltroItem.
const QString kFiltroItem = QStringLiteral("where IT.PEDIDO_IT = :PED\n"
                                           "and IT.ITEM_IT = :ITEM");
const QString kFiltroTamanho = QStringLiteral("and TAM_IT = :TAM");
// A ticket's lines count only when SIT_IT is 'P' or 'L' and the status is empty or null.
const QString kFiltroFicha =
    QStringLiteral("where IT.PROG_IT = :PROG\n"
                   "and IT.FICHA_IT = :FICHA\n"
                   "and IT.SIT_IT in ('P','L') and ((IT.STATUS_IT = '') or (IT.STATUS_IT is null))");

// Read once per switch, with the group always kGrupo.
const QString kParam =
    QStringLiteral("SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM");
const QString kCxUnit =
    QStringLiteral("select PROD_CX, PADRON_CX, TAM_CX, PROG_CX, FICHA_CX, PEDIDO_CX, ITEM_CX\n"
                   "from CODCXUNIT\n"
                   "where CODIGO_CX = :COD");
const QString kCxColet = QStringLiteral("select PEDIDO_CX, ITEMPED_CX, NUMERACAO_CX, QTPARES_CX\n"
                                        "from CODCXCOLET\n"
                                        "where CODIGO_CX = :COD");
const QString kSubProd = QStringLiteral("select QTDE_PR, TAMA_PR from SUBPROD\n"
                                        "where PROG_PR = :PROG\n"
                                        "and FICHA_PR = :FICHA\n"
                                        "and SUBFICHA_PR = :SUBFICHA");
// The text ends where the value goes: buscarItemEstoque appends the quoted code, so
// m_sqlItemEstoque is built without SQL.
const QString kItemEstoque =
    QStringLiteral("SELECT ID_PI, DESCRICAO_PI FROM PROD_ITEM_ESTOQUE WHERE CODIGO_PI = ");
const QString kDescItemEstoque = QStringLiteral(
    "SELECT PR.DESC_PR, PR.DESCNF_PR,\n"
    "(SELECT PP.DESC_PP FROM PADRONIZ_PRODUTO PP WHERE PP.PROD_PP = :PROD AND PP.PADRONIZ_PP = :PADRON) "
    "DESC_PADRON,\n"
    "(SELECT F.EMISNOTA_FORMA_AGRUP_ITENS_FI FROM FILIAL F WHERE F.COD_FI = :FILIAL) "
    "FILIAL_FORMA_AGRUP_ITENS\n"
    "FROM PRODUTO PR\n"
    "WHERE PR.COD_PR = :PROD");
// New stock items are stamped with the current time, status 'A' and the user 'AUTOMATICO'.
const QString kInsItemEstoque = QStringLiteral(
    "insert into PROD_ITEM_ESTOQUE (ID_PI, PROD_PI, PADRON_PI, TAMANHO_PI, CODIGO_PI, DESCRICAO_PI,\n"
    "  DATA_INCLUSAO_PI, STATUS_PI, USUARIO_INCLUSAO_PI)\n"
    "values (:O_ID_PROD_ITEM_EST, :I_PROD, :I_PADRON, :I_TAMANHO, :V_CODIGO, :V_DESC_PROD_ITEM_EST,\n"
    "  cast('now' as timestamp), 'A', 'AUTOMATICO')");
// Prices, taxes and raw material go in as literal zeros or empty texts, and ATUEST_EMP and
// COMGRADE_EMP as 'N'. Only the key, the date, the quantity, the product and the references are
// bound.
const QString kInsEntrada = QStringLiteral(
    "insert into ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, DATA_EMP,\n"
    "  TIPO_EMP, QTDE_EMP, PROD_EMP, PADRON_EMP, TAMANHO_EMP, MPRIMA_EMP, COR_EMP, USUARIO_EMP, PROG_EMP,\n"
    "  FICHA_EMP, PRECO_EMP, PRREAL_EMP, PRMEDIO_EMP, DESCTO_EMP, DESPES_EMP, ATUEST_EMP, COMGRADE_EMP,\n"
    "  CST_EMP, IPI_EMP, VRIPI_EMP, ICMS_EMP, VRICM_EMP, BASEICM_EMP, OUTROSICM_EMP, ISENTOSICM_EMP,\n"
    "  BASEIPI_EMP, OUTROSIPI_EMP, ISENTOSIPI_EMP, GRADE_EMP, MOV_FISICA_EMP, ID_ESTOQUE_MOV_INT_EMP,\n"
    "  ID_PROD_ITEM_ESTOQUE_EMP, REG_SPED_K280_EMP, REG_SPED_K280_MES_ANO_EMP)\n"
    "values (:FILIAL_EMP, :FORNEC_EMP, :DOCTO_EMP, :SERIE_EMP, :ITEM_EMP, :ORDEM_EMP, :DATA_EMP,\n"
    "  :TIPO_EMP, :QTDE_EMP, :PROD_EMP, :PADRON_EMP, :TAMANHO_EMP, 0, '', :USUARIO_EMP, :PROG_EMP,\n"
    "  :FICHA_EMP, 0, 0, 0, 0, 0, 'N', 'N',\n"
    "  '', 0, 0, 0, 0, 0, 0, 0,\n"
    "  0, 0, 0, '', :MOV_FISICA_EMP, :ID_ESTOQUE_MOV_INT_EMP,\n"
    "  :ID_PROD_ITEM_ESTOQUE_EMP, :REG_SPED_K280_EMP, :REG_SPED_K280_MES_ANO_EMP)");
// The row is written with status 'A', which is what QTDE_JA_LANCADA sums on later postings, and it
// carries the same document key as its ENTRADAMP row.
const QString kInsProducaoEstoque = QStringLiteral(
    "insert into PRODUCAO_ESTOQUE (ID_ES, DATA_ES, USUARIO_ES, PEDIDO_ES, ITEM_PED_ES, CODIGO_CXCOLET_ES,\n"
    "  CODIGO_CXUNIT_ES, PROG_ES, FICHA_ES, SUBFICHA_ES, STATUS_ES, FILIAL_EMP_ES, FORNEC_EMP_ES,\n"
    "  DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, ORDEM_EMP_ES, ID_ESTOQUE_MOV_INT_ES)\n"
    "values (:ID_PRODUCAO_ESTOQUE, :DATA_LANC, :USUARIO, :PEDIDO, :ITEM_PED, :CODIGO_CXCOLET,\n"
    "  :CODIGO_CXUNIT, :PROG, :FICHA, :SUBFICHA, 'A', :FILIAL_EMP, :FORNEC_EMP,\n"
    "  :DOCTO_EMP, :SERIE_EMP, :ITEM_EMP, :ORDEM_EMP, :ID_ESTOQUE_MOV_INT)");

const QString kGrupo = QStringLiteral("PRODUCAO_ESTOQUE");
const QString kSemFiltro = QStringLiteral("*");
// Quantities are posted with 8 decimals.
constexpr int kDecimais = 8;
// The collective box lists its sizes and pair counts in columns of three
// characters: two for the value, one blank; at most 33 of them.
constexpr int kColunaCaixa = 3;
// Offset of the last column: 32 columns of 3 characters come before it (32 × 3 = 96), so the loop
// reads offsets 0, 3, …, 96, which is 33 columns.
constexpr int kUltimaColunaCaixa = 96;

// Every quantity passes through here before it is compared, accumulated or written, so the lines
// agree to kDecimais places.
double arredondar(double quantidade) {
    return RoundDecimal(kDecimais, quantidade);
}

// The offered quantity, or what the line still lacks when that is less.
double quantidadeLimitada(double restante, double oferta) {
    // Examples: lacking 5 with 12 offered gives 5; lacking 3 with 1 offered gives 1; lacking 0 or
    // less gives 0 whatever is offered.
    if (restante <= 0)
        return 0;
    return arredondar(restante < oferta ? restante : oferta);
}

QDateTime inicioDoDia(const QDateTime& data) {
    // Postings record only the day: the time of DataLanc is dropped to midnight.
    return QDateTime(data.date(), QTime(0, 0));
}

// A size of "*" stands for every size: the documents then record none.
QString tamanhoDocumento(const QString& tamanho) {
    return tamanho == kSemFiltro ? QString() : tamanho;
}

// A text goes in as a text: an empty one is written as '', never as NULL.
void texto(TParam& param, const QString& value) {
    param.setAsString(value.isNull() ? QStringLiteral("") : value);
}

bool vazio(const QString& text) {
    return text.trimmed().isEmpty();
}

// A product, standardisation or size that says "any": empty, or "*".
bool semFiltro(const QString& text) {
    return text.isEmpty() || text == kSemFiltro;
}

// [[noreturn]] lets validarPedido end on a call after its switch without returning a value.
[[noreturn]] void recusar(const char* message) {
    throw ELancProducaoEstoqueException(QString::fromUtf8(message));
}

} // namespace

// sqlLinhas and sqlItemEstoque start without SQL text because their statements are set on every
// call.
TdmEstoqueProducao::TdmEstoqueProducao(QObject* owner)
    : QObject(owner)
    , m_sqlParam(NewQuery(*this, "sqlParam", kParam))
    , m_sqlLinhas(NewQuery(*this, "sqlLinhas"))
    , m_sqlCxUnit(NewQuery(*this, "sqlCxUnit", kCxUnit))
    , m_sqlCxColet(NewQuery(*this, "sqlCxColet", kCxColet))
    , m_sqlSubProd(NewQuery(*this, "sqlSubProd", kSubProd))
    , m_sqlItemEstoque(NewQuery(*this, "sqlItemEstoque"))
    , m_sqlDescItemEstoque(NewQuery(*this, "sqlDescItemEstoque", kDescItemEstoque))
    , m_sqlInsItemEstoque(NewQuery(*this, "sqlInsItemEstoque", kInsItemEstoque))
    , m_sqlInsEntrada(NewQuery(*this, "sqlInsEntrada", kInsEntrada))
    , m_sqlInsProducaoEstoque(NewQuery(*this, "sqlInsProducaoEstoque", kInsProducaoEstoque)) {
    // The name appears in the error that connection() throws.
    setObjectName(QStringLiteral("dmEstoqueProducao"));
}

void TdmEstoqueProducao::SetConnection(TSQLConnection* connection) {
    // Attached again whenever it changes: statements on one connection and a
    // transaction on another would leave a failed posting half written.
    if (connection != m_connection)
        AttachConnection(*this, connection);
    // A null pointer is stored too, and any later posting then fails in connection().
    m_connection = connection;
}

TSQLConnection& TdmEstoqueProducao::connection() const {
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(objectName()));
    return *m_connection;
}

// ------------------------------------------------------------------ posting

void TdmEstoqueProducao::LancarEntrada(TRegEntradaEstoqueProd reg) {
    // The switches are read again on each posting, outside the transaction, so a change in PARAM
    // applies from the next call.
    const TConfiguracao cfg = lerConfiguracao();
    // A refused request throws here; a kind whose switch is off returns false, and the call posts
    // nothing.
    if (!validarPedido(reg, cfg))
        return;
    // Lines are read before the transaction starts, so their QTDE_JA_LANCADA is what was committed
    // at that moment.
    const TLinhas linhas = linhasDoLancamento(reg);
    const auto comQuantidade = [](const TLinha& l) { return l.QtdeNovoLanc != 0; };
    // Nothing to post: no transaction to start and commit.
    if (std::none_of(linhas.begin(), linhas.end(), comQuantidade))
        return;
    // An exception from any line skips Commit, so no line of a failed posting is committed.
    TTransactionScope transacao(connection(), TTransactionDesc{1, TTransIsolationLevel::ReadCommitted});
    // Lines left at zero (complete, or not in the box) are skipped.
    for (const TLinha& linha : linhas)
        if (comQuantidade(linha))
            gravarLinha(reg, cfg, linha);
    transacao.Commit();
}

QString TdmEstoqueProducao::lerParametro(const QString& param) {
    texto(m_sqlParam->ParamByName(QStringLiteral("GRUPO")), kGrupo);
    texto(m_sqlParam->ParamByName(QStringLiteral("PARAM")), param);
    m_sqlParam->Open();
    // A missing row gives an empty text, which lerConfiguracao reads as the default of each
    // switch.
    const QString value = m_sqlParam->Eof() ? QString() : m_sqlParam->Fields(0).AsString();
    m_sqlParam->Close();
    return value;
}

TdmEstoqueProducao::TConfiguracao TdmEstoqueProducao::lerConfiguracao() {
    TConfiguracao cfg;
    // The box switches are on unless the value is exactly "N", a missing row included. The
    // programming-branch switch is on only when the value is exactly "S".
    cfg.AtuCodCxColet = lerParametro(QStringLiteral("ATU_CODCXCOLET")) != QLatin1String("N");
    cfg.AtuCodCxUnit = lerParametro(QStringLiteral("ATU_CODCXUNIT")) != QLatin1String("N");
    cfg.AtuFilialProg = lerParametro(QStringLiteral("ATU_FILIAL_PROG")) == QLatin1String("S");
    return cfg;
}

// Checks what the kind needs and clears what it does not use; false when
// the kind is switched off and nothing is to be posted.
bool TdmEstoqueProducao::validarPedido(TRegEntradaEstoqueProd& reg, const TConfiguracao& cfg) const {
    // The date must be valid and not earlier than the fixed lower bound.
    if (!reg.DataLanc.isValid() || reg.DataLanc.date() < QDate(2017, 1, 1))
        recusar("O parametro DataLanc não foi informado corretamente.");
    // Clearing matters because inserirProducaoEstoque writes the box codes, programming, ticket
    // and sub-ticket straight from reg. Fields left over from another kind would otherwise end up
    // in PRODUCAO_ESTOQUE.
    const auto limparFicha = [&reg] {
        reg.Programacao.clear();
        reg.Ficha.clear();
        reg.Subficha.clear();
    };
    const auto limparCaixas = [&reg] {
        reg.CodigoCxColet = 0;
        reg.CodigoCxUnit = 0;
    };
    // vazio trims, so a value made only of blanks counts as missing.
    const bool temPedidoItem = !vazio(reg.Pedido) && !vazio(reg.ItemPed);
    const bool temFicha = !vazio(reg.Programacao) && !vazio(reg.Ficha);
    switch (reg.TipoLancProducaoEstoque) {
    case Tipo::tlpCaixaUnitaria:
        if (reg.CodigoCxUnit < 1)
            recusar("O parametro CodigoCxUnit não foi informado corretamente.");
        reg.CodigoCxColet = 0;
        limparFicha();
        // A box kind whose switch is off is still checked, but returns false, so nothing is
        // posted.
        return cfg.AtuCodCxUnit;
    case Tipo::tlpCaixaColetiva:
        if (reg.CodigoCxColet < 1)
            recusar("O parametro CodigoCxColet não foi informado corretamente.");
        reg.CodigoCxUnit = 0;
        limparFicha();
        return cfg.AtuCodCxColet;
    case Tipo::tlpProgFicha:
        if (!temFicha)
            recusar("Os parametros Programacao/Ficha não forão informados corretamente.");
        limparCaixas();
        // A plain ticket posting never records a sub-ticket.
        reg.Subficha.clear();
        return true;
    case Tipo::tlpProgFichaSubficha:
        if (!temFicha || vazio(reg.Subficha))
            recusar("Os parametros Programacao/Ficha/Subficha não forão informados corretamente.");
        limparCaixas();
        return true;
    case Tipo::tlpPedidoItem:
    // Quantidade is not checked for the quantity kind; linhasDoLancamento copies it onto every
    // line as it is.
    case Tipo::tlpPedidoItemQtde:
        if (!temPedidoItem)
            recusar("Os parametros Pedido/ItemPed não forão informados corretamente.");
        limparCaixas();
        limparFicha();
        return true;
    // The internal movement keeps its programming and ticket fields; its identifier reaches only
    // PRODUCAO_ESTOQUE.
    case Tipo::tlpMovimentoInterno:
        if (reg.IdMovEstInterno < 1)
            recusar("O parametro IdMovEstInterno não foi informado corretamente.");
        limparCaixas();
        return true;
    // A loose posting is not checked at all: product, standardisation, size and quantity go in as
    // given.
    case Tipo::tlpAvulso:
        limparCaixas();
        return true;
    }
    // Reached only with a value outside the enumerators.
    recusar("Parametro TipoLancProducaoEstoque não foi informado corretamente.");
}

// ---------------------------------------------------------------- size lines

TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasDoLancamento(const TRegEntradaEstoqueProd& reg) {
    switch (reg.TipoLancProducaoEstoque) {
    case Tipo::tlpCaixaUnitaria:
        return linhasCaixaUnitaria(reg.CodigoCxUnit);
    case Tipo::tlpCaixaColetiva:
        return linhasCaixaColetiva(reg.CodigoCxColet);
    case Tipo::tlpProgFicha:
        // Each of the ticket's lines gets everything it still lacks.
        return comTodoORestante(linhasDaFicha(reg.Programacao, reg.Ficha));
    case Tipo::tlpProgFichaSubficha:
        return linhasSubficha(reg);
    case Tipo::tlpPedidoItem:
        return comTodoORestante(linhasDoItem(reg.Pedido, reg.ItemPed));
    // Every size line of the item gets the same Quantidade, with no limit: an item with three size
    // lines and Quantidade 10 posts 10 on each, 30 in all.
    case Tipo::tlpPedidoItemQtde: {
        TLinhas linhas = linhasDoItem(reg.Pedido, reg.ItemPed);
        for (TLinha& l : linhas)
            l.QtdeNovoLanc = reg.Quantidade;
        return linhas;
    }
    case Tipo::tlpAvulso:
    case Tipo::tlpMovimentoInterno:
        // Both kinds post one line built from the request, with no order item behind it.
        return linhaAvulsa(reg);
    }
    return {}; // validarPedido refuses every other kind
}

TdmEstoqueProducao::TLinhas TdmEstoqueProducao::comTodoORestante(TLinhas linhas) {
    for (TLinha& l : linhas)
        l.QtdeNovoLanc = quantidadeLimitada(l.Restante(), l.Restante());
    return linhas;
}

TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasDoItem(const QString& pedido, const QString& item,
                                                             const QString* tamanho) {
    // The text is set again on every call, so the size filter is present only when a size is
    // given. The parameters are bound after SetSQL, on the statement just set.
    m_sqlLinhas->SetSQL(kLinhas + QLatin1Char('\n') + kFiltroItem +
                        (tamanho ? QLatin1Char('\n') + kFiltroTamanho : QString()));
    texto(m_sqlLinhas->ParamByName(QStringLiteral("PED")), pedido);
    texto(m_sqlLinhas->ParamByName(QStringLiteral("ITEM")), item);
    if (tamanho)
        texto(m_sqlLinhas->ParamByName(QStringLiteral("TAM")), *tamanho);
    return abrirLinhas();
}

TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasDaFicha(const QString& prog, const QString& ficha) {
    m_sqlLinhas->SetSQL(kLinhas + QLatin1Char('\n') + kFiltroFicha);
    texto(m_sqlLinhas->ParamByName(QStringLiteral("PROG")), prog);
    texto(m_sqlLinhas->ParamByName(QStringLiteral("FICHA")), ficha);
    return abrirLinhas();
}

// Runs m_sqlLinhas with whatever SQL text and parameters the caller has set.
TdmEstoqueProducao::TLinhas TdmEstoqueProducao::abrirLinhas() {
    TSQLQuery& q = *m_sqlLinhas;
    q.Open();
    TLinhas linhas;
    linhas.reserve(size_t(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        TLinha l;
        l.Pedido = q.FieldByName(QStringLiteral("PEDIDO_IT")).AsString();
        l.Item = q.FieldByName(QStringLiteral("ITEM_IT")).AsString();
        l.Prod = q.FieldByName(QStringLiteral("PROD_IT")).AsString();
        l.Padron = q.FieldByName(QStringLiteral("PADRON_IT")).AsString();
        l.Prog = q.FieldByName(QStringLiteral("PROG_IT")).AsString();
        l.Ficha = q.FieldByName(QStringLiteral("FICHA_IT")).AsString();
        l.Tam = q.FieldByName(QStringLiteral("TAM_IT")).AsString();
        l.QtPed = q.FieldByName(QStringLiteral("QTPED_IT")).AsFloat();
        l.QtdeJaLancada = q.FieldByName(QStringLiteral("QTDE_JA_LANCADA")).AsFloat();
        l.FilialPedVenda = q.FieldByName(QStringLiteral("FILIAL_PEDVENDA")).AsInteger();
        l.FilialProgramacao = q.FieldByName(QStringLiteral("FILIAL_PROGRAMACAO")).AsInteger();
        linhas.push_back(l);
    }
    q.Close();
    return linhas;
}

// The unit box's line of its size: one pair, when the line still lacks one.
TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasCaixaUnitaria(qint64 codigo) {
    TSQLQuery& cx = *m_sqlCxUnit;
    cx.ParamByName(QStringLiteral("COD")).setAsLargeInt(codigo);
    cx.Open();
    // An unknown box code yields no lines, so the posting writes nothing.
    if (cx.Eof())
        return {};
    const QString tamanho = cx.FieldByName(QStringLiteral("TAM_CX")).AsString();
    // Passing the box's size restricts the item's lines to that size.
    TLinhas linhas = linhasDoItem(cx.FieldByName(QStringLiteral("PEDIDO_CX")).AsString(),
                                  cx.FieldByName(QStringLiteral("ITEM_CX")).AsString(), &tamanho);
    cx.Close();
    for (TLinha& l : linhas)
        l.QtdeNovoLanc = quantidadeLimitada(l.Restante(), 1);
    return linhas;
}

// Every size line of the box's item; the sizes the box holds get its pairs
// of that size, as far as the line still lacks them.
TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasCaixaColetiva(qint64 codigo) {
    TSQLQuery& cx = *m_sqlCxColet;
    cx.ParamByName(QStringLiteral("COD")).setAsLargeInt(codigo);
    cx.Open();
    if (cx.Eof())
        return {};
    // NUMERACAO_CX and QTPARES_CX are parallel columns. For example, sizes "33 34 35" with pairs
    // "06 12 06" give size 34 up to 12 pairs at offset 3.
    const QString numeracao = cx.FieldByName(QStringLiteral("NUMERACAO_CX")).AsString();
    const QString pares = cx.FieldByName(QStringLiteral("QTPARES_CX")).AsString();
    TLinhas linhas = linhasDoItem(cx.FieldByName(QStringLiteral("PEDIDO_CX")).AsString(),
                                  cx.FieldByName(QStringLiteral("ITEMPED_CX")).AsString());
    cx.Close();
    for (int pos = 0; pos <= kUltimaColunaCaixa; pos += kColunaCaixa) {
        const QString tamanho = numeracao.mid(pos, 2).trimmed();
        // The first blank size column ends the scan.
        if (tamanho.isEmpty())
            break;
        bool ok = false;
        const int quantidade = pares.mid(pos, 2).trimmed().toInt(&ok);
        // A pair count that is not a number, or is not positive, skips only that column; the scan
        // goes on.
        if (!ok || quantidade <= 0)
            continue;
        // Only the first line of a size gets its pairs; a size the item lacks is dropped.
        const auto linha =
            std::find_if(linhas.begin(), linhas.end(), [&](const TLinha& l) { return l.Tam == tamanho; });
        if (linha != linhas.end())
            linha->QtdeNovoLanc = quantidadeLimitada(linha->Restante(), quantidade);
    }
    return linhas;
}

// The ticket's lines in size order; each sub-production row of the
// sub-ticket is spread over the lines of its size, each taking at most
// what it still lacks.
TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhasSubficha(const TRegEntradaEstoqueProd& reg) {
    TLinhas linhas = linhasDaFicha(reg.Programacao, reg.Ficha);
    // The sort compares sizes as text and keeps the query order among equal sizes, so the earlier
    // line of a size is filled first.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const TLinha& a, const TLinha& b) { return a.Tam < b.Tam; });
    TSQLQuery& sub = *m_sqlSubProd;
    texto(sub.ParamByName(QStringLiteral("PROG")), reg.Programacao);
    texto(sub.ParamByName(QStringLiteral("FICHA")), reg.Ficha);
    texto(sub.ParamByName(QStringLiteral("SUBFICHA")), reg.Subficha);
    sub.Open();
    for (; !sub.Eof(); sub.Next()) {
        const QString tamanho = sub.FieldByName(QStringLiteral("TAMA_PR")).AsString();
        // What this sub-production row still has to hand out.
        double sobra = sub.FieldByName(QStringLiteral("QTDE_PR")).AsFloat();
        for (TLinha& l : linhas) {
            if (sobra <= 0)
                break;
            if (l.Tam != tamanho)
                continue;
            // A line takes what it lacks beyond what earlier rows already gave it, capped by what
            // is left. For example, two lines of size 38 lacking 4 and 6, with a row of 7, get 4
            // and 3.
            const double toma = quantidadeLimitada(l.Restante() - l.QtdeNovoLanc, sobra);
            // Added rather than set, because several rows of the same size may feed one line.
            l.QtdeNovoLanc = arredondar(l.QtdeNovoLanc + toma);
            sobra -= toma;
        }
    }
    sub.Close();
    return linhas;
}

// A line made up from the request, for what belongs to no order item.
TdmEstoqueProducao::TLinhas TdmEstoqueProducao::linhaAvulsa(const TRegEntradaEstoqueProd& reg) {
    TLinha l;
    // The order, item, programming and ticket are fixed zero keys, since the line belongs to no
    // order item.
    l.Pedido = QStringLiteral("00000000");
    l.Item = QStringLiteral("000");
    l.Prod = reg.Produto;
    l.Padron = reg.Padronizacao;
    l.Tam = reg.Tamanho;
    l.Prog = QStringLiteral("000000");
    l.Ficha = QStringLiteral("0000");
    l.QtdeNovoLanc = reg.Quantidade;
    return {l};
}

// ------------------------------------------------------------------ writing

void TdmEstoqueProducao::gravarLinha(const TRegEntradaEstoqueProd& reg, const TConfiguracao& cfg,
                                     const TLinha& linha) {
    // One generator value per line serves both as the PRODUCAO_ESTOQUE id and as the ENTRADAMP
    // item number, through chave.Item.
    const qint64 id = connection().GeneratorValue(QStringLiteral("ID_PRODUCAO_ESTOQUE"));
    const TChaveDocumento chave = chaveDocumento(reg, cfg, linha, id);
    // The stock item is found or made first, because ENTRADAMP refers to it; the production row
    // follows. All three run in LancarEntrada's transaction.
    inserirEntrada(reg, linha, chave, itemEstoque(linha, chave.Filial));
    inserirProducaoEstoque(reg, linha, chave, id);
}

TdmEstoqueProducao::TChaveDocumento TdmEstoqueProducao::chaveDocumento(const TRegEntradaEstoqueProd& reg,
                                                                       const TConfiguracao& cfg,
                                                                       const TLinha& linha, qint64 id) {
    TChaveDocumento chave;
    // The branch is chosen in this order: the ticket's branch when UsaFilialFicha is "S" and it is
    // positive; the programming's branch when that switch is on and it is positive; the order's
    // branch when positive; otherwise the request's branch.
    if (reg.UsaFilialFicha == QLatin1String("S") && reg.FilialFicha > 0)
        chave.Filial = reg.FilialFicha;
    else if (cfg.AtuFilialProg && linha.FilialProgramacao > 0)
        chave.Filial = linha.FilialProgramacao;
    else if (linha.FilialPedVenda > 0)
        chave.Filial = linha.FilialPedVenda;
    else
        chave.Filial = reg.Filial;
    // Without a document in the request, the entries are filed under "PRODES", always with series
    // "ES".
    chave.Docto = reg.Documento.isEmpty() ? QStringLiteral("PRODES") : reg.Documento;
    chave.Serie = QStringLiteral("ES");
    chave.Item = id;
    return chave;
}

void TdmEstoqueProducao::inserirEntrada(const TRegEntradaEstoqueProd& reg, const TLinha& linha,
                                        const TChaveDocumento& chave, qint64 itemEstoque) {
    TSQLQuery& q = *m_sqlInsEntrada;
    q.ParamByName(QStringLiteral("FILIAL_EMP")).setAsInteger(chave.Filial);
    q.ParamByName(QStringLiteral("FORNEC_EMP")).setAsInteger(chave.Fornec);
    texto(q.ParamByName(QStringLiteral("DOCTO_EMP")), chave.Docto);
    texto(q.ParamByName(QStringLiteral("SERIE_EMP")), chave.Serie);
    q.ParamByName(QStringLiteral("ITEM_EMP")).setAsLargeInt(chave.Item);
    q.ParamByName(QStringLiteral("ORDEM_EMP")).setAsInteger(chave.Ordem);
    // Like DATA_LANC, the entry date is the start of the posting's day.
    q.ParamByName(QStringLiteral("DATA_EMP")).setAsDateTime(inicioDoDia(reg.DataLanc));
    texto(q.ParamByName(QStringLiteral("TIPO_EMP")), QStringLiteral("EP"));
    q.ParamByName(QStringLiteral("QTDE_EMP")).setAsFloat(arredondar(linha.QtdeNovoLanc));
    texto(q.ParamByName(QStringLiteral("PROD_EMP")), linha.Prod);
    texto(q.ParamByName(QStringLiteral("PADRON_EMP")), linha.Padron);
    // A size of "*" is written as an empty size.
    texto(q.ParamByName(QStringLiteral("TAMANHO_EMP")), tamanhoDocumento(linha.Tam));
    texto(q.ParamByName(QStringLiteral("USUARIO_EMP")), reg.Usuario);
    texto(q.ParamByName(QStringLiteral("PROG_EMP")), linha.Prog);
    texto(q.ParamByName(QStringLiteral("FICHA_EMP")), linha.Ficha);
    texto(q.ParamByName(QStringLiteral("MOV_FISICA_EMP")), QStringLiteral("S"));
    // The entry always carries 0 here; the request's movement id goes only to PRODUCAO_ESTOQUE.
    q.ParamByName(QStringLiteral("ID_ESTOQUE_MOV_INT_EMP")).setAsInteger(0);
    q.ParamByName(QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP")).setAsLargeInt(itemEstoque);
    texto(q.ParamByName(QStringLiteral("REG_SPED_K280_EMP")), reg.RegSpedK280);
    texto(q.ParamByName(QStringLiteral("REG_SPED_K280_MES_ANO_EMP")), reg.RegSpedK280MesAno);
    q.ExecSQL();
}

void TdmEstoqueProducao::inserirProducaoEstoque(const TRegEntradaEstoqueProd& reg, const TLinha& linha,
                                                const TChaveDocumento& chave, qint64 id) {
    TSQLQuery& q = *m_sqlInsProducaoEstoque;
    q.ParamByName(QStringLiteral("ID_PRODUCAO_ESTOQUE")).setAsLargeInt(id);
    q.ParamByName(QStringLiteral("DATA_LANC")).setAsDateTime(inicioDoDia(reg.DataLanc));
    texto(q.ParamByName(QStringLiteral("USUARIO")), reg.Usuario);
    texto(q.ParamByName(QStringLiteral("PEDIDO")), linha.Pedido);
    texto(q.ParamByName(QStringLiteral("ITEM_PED")), linha.Item);
    q.ParamByName(QStringLiteral("CODIGO_CXCOLET")).setAsLargeInt(reg.CodigoCxColet);
    q.ParamByName(QStringLiteral("CODIGO_CXUNIT")).setAsLargeInt(reg.CodigoCxUnit);
    // Programming, ticket and sub-ticket come from the request, not from the line, so they are
    // empty for the box and order kinds that validarPedido cleared.
    texto(q.ParamByName(QStringLiteral("PROG")), reg.Programacao);
    texto(q.ParamByName(QStringLiteral("FICHA")), reg.Ficha);
    texto(q.ParamByName(QStringLiteral("SUBFICHA")), reg.Subficha);
    q.ParamByName(QStringLiteral("FILIAL_EMP")).setAsInteger(chave.Filial);
    q.ParamByName(QStringLiteral("FORNEC_EMP")).setAsInteger(chave.Fornec);
    texto(q.ParamByName(QStringLiteral("DOCTO_EMP")), chave.Docto);
    texto(q.ParamByName(QStringLiteral("SERIE_EMP")), chave.Serie);
    q.ParamByName(QStringLiteral("ITEM_EMP")).setAsLargeInt(chave.Item);
    q.ParamByName(QStringLiteral("ORDEM_EMP")).setAsInteger(chave.Ordem);
    q.ParamByName(QStringLiteral("ID_ESTOQUE_MOV_INT")).setAsInteger(reg.IdMovEstInterno);
    q.ExecSQL();
}

// ---------------------------------------------------------------- stock item

// The stock item of a line: product[.standardisation][.size], made when new.
qint64 TdmEstoqueProducao::itemEstoque(const TLinha& linha, int filial) {
    // For example, product "123", standardisation "01" and size "38" give "123.01.38"; with the
    // standardisation empty or "*" the code is "123.38".
    QString codigo = linha.Prod;
    if (!semFiltro(linha.Padron))
        codigo += QLatin1Char('.') + linha.Padron;
    if (!semFiltro(linha.Tam))
        codigo += QLatin1Char('.') + linha.Tam;

    // The look-up runs inside the posting's transaction, before any insert.
    const qint64 existente = buscarItemEstoque(codigo);
    if (existente > 0)
        return existente;

    const QString descricao = descricaoItemEstoque(linha, codigo, filial);
    const qint64 id = connection().GeneratorValue(QStringLiteral("ID_PROD_ITEM_ESTOQUE"));
    TSQLQuery& q = *m_sqlInsItemEstoque;
    q.ParamByName(QStringLiteral("O_ID_PROD_ITEM_EST")).setAsLargeInt(id);
    texto(q.ParamByName(QStringLiteral("I_PROD")), linha.Prod);
    // An empty standardisation or size is stored as "*", while the code leaves it out.
    texto(q.ParamByName(QStringLiteral("I_PADRON")), semFiltro(linha.Padron) ? kSemFiltro : linha.Padron);
    texto(q.ParamByName(QStringLiteral("I_TAMANHO")), semFiltro(linha.Tam) ? kSemFiltro : linha.Tam);
    texto(q.ParamByName(QStringLiteral("V_CODIGO")), codigo);
    texto(q.ParamByName(QStringLiteral("V_DESC_PROD_ITEM_EST")), descricao);
    try {
        q.ExecSQL();
    } catch (const EDatabaseError& e) {
        // Another station made the item between our look-up and this insert
        // and the unique code refused ours: post on theirs. Firebird undid
        // only this statement, the posting goes on; the identifier we took
        // is left unused.
        if (!e.IsDuplicateKey())
            throw;
        const qint64 outraEstacao = buscarItemEstoque(codigo);
        if (outraEstacao <= 0)
            throw; // the duplicate was not the code
        return outraEstacao;
    }
    return id;
}

qint64 TdmEstoqueProducao::buscarItemEstoque(const QString& codigo) {
    TSQLQuery& busca = *m_sqlItemEstoque;
    // The code is inlined as a quoted literal and the SQL text is replaced on each look-up.
    busca.SetSQL(kItemEstoque + QuotedStr(codigo));
    busca.Open();
    // 0 means not found; callers treat only values above 0 as an existing item.
    const qint64 id = busca.Eof() ? 0 : busca.FieldByName(QStringLiteral("ID_PI")).AsLargeInt();
    busca.Close();
    return id;
}

QString TdmEstoqueProducao::descricaoItemEstoque(const TLinha& linha, const QString& codigo, int filial) {
    TSQLQuery& q = *m_sqlDescItemEstoque;
    texto(q.ParamByName(QStringLiteral("PROD")), linha.Prod);
    texto(q.ParamByName(QStringLiteral("PADRON")), linha.Padron);
    q.ParamByName(QStringLiteral("FILIAL")).setAsInteger(filial);
    q.Open();
    // The product's invoice description is preferred over its plain one. The standardisation
    // description and the size are then appended, and " REF " plus the code when the branch groups
    // items as PRODPADTAMREF. For example, "TENIS AZUL 38 REF 123.01.38".
    const QString descNf = q.FieldByName(QStringLiteral("DESCNF_PR")).AsString();
    QString descricao = descNf.isEmpty() ? q.FieldByName(QStringLiteral("DESC_PR")).AsString() : descNf;
    const QString descPadron = q.FieldByName(QStringLiteral("DESC_PADRON")).AsString();
    const QString formaAgrup = q.FieldByName(QStringLiteral("FILIAL_FORMA_AGRUP_ITENS")).AsString();
    q.Close();
    // A size of "*" adds nothing to the description.
    const QString tamanho = tamanhoDocumento(linha.Tam);
    if (!descPadron.isEmpty())
        descricao += QLatin1Char(' ') + descPadron;
    if (!tamanho.isEmpty())
        descricao += QLatin1Char(' ') + tamanho;
    if (formaAgrup == QLatin1String("PRODPADTAMREF"))
        descricao += QStringLiteral(" REF ") + codigo;
    return descricao;
}
