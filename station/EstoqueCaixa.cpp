/*
 * Puts an accepted box into stock in one of two ways. MovimentarEstoqueCaixa first checks that the
 * box may move (podeMovimentar, then caixaJaEmEstoque). It then appends one movement row to
 * cdsMovEst, may use up a reservation and may add a tracking row, all in one read-committed
 * transaction on the main connection. Only after that transaction does it change the item's
 * situation through TScanWrites and, after an exit, call EntrarEstoqueProducao.
 * EntrarEstoqueProducao posts the box and then each released item of its order through a
 * TdmEstoqueProducao made on first use. Every path calls conexao() before its statements run, so
 * the module is bound to the main connection.
 */
#include "station/EstoqueCaixa.h"

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DisplayFormat.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "station/DmEstoqueProducao.h"
#include "station/ScanWrites.h"
#include "station/StationSettings.h"

namespace {

// The client dataset over this statement is used only to append new movements; the filter on code
// 0 keeps the opened set to rows of that code rather than the whole table.
const QString kMovEst = QStringLiteral("select * from PROD_ESTOQUE_MOV\n"
                                       "where CODIGO_MV=0");
// Counts the movements that name the box; caixaJaEmEstoque treats any count above zero as the box
// being in stock when box tracking is off.
const QString kMovCaixa = QStringLiteral(
    "SELECT COUNT(*) QTDE_REG FROM PROD_ESTOQUE_MOV E WHERE E.CODIGO_CXCOLET_MV = :COD_CXCOLET");
// Takes one pending volume off the stock entry a reserved item came from; it runs inside the
// movement's transaction, before the movement itself is sent.
const QString kBaixaReserva =
    QStringLiteral("UPDATE PROD_ESTOQUE_MOV SET QTPEND_MV = QTPEND_MV - 1 WHERE CODIGO_MV = :COD_ESTOQUE");
// There are two ways to find the branch of the reserved stock record: by movement code when stock
// is kept as movements, else by the stock table. Both alias the column FILIAL_PROD_ESTOQUE, so
// filialSaida reads one field name.
const QString kFilialMovEstoque = QStringLiteral(
    "SELECT P.FILIAL_MV FILIAL_PROD_ESTOQUE FROM PROD_ESTOQUE_MOV P WHERE P.CODIGO_MV = :COD_ESTOQUE");
const QString kFilialProdEstoque = QStringLiteral(
    "SELECT P.FILIAL_ES FILIAL_PROD_ESTOQUE FROM PROD_ESTOQUE P WHERE P.CODIGO_ES = :COD_ESTOQUE");
// The tracking rows of one box; incluirRastreio reopens this set filtered to the box and then
// appends to it.
const QString kCxColMov =
    QStringLiteral("select * from PROD_ESTOQUE_MOV_CXCOL where CODIGO_CODCXCOLET_PC=:COD_CXCOLET");
// The released items of an order with their release dates; each one becomes its own
// production-stock entry in EntrarEstoqueProducao.
const QString kItensLiberados = QStringLiteral("select ITEM_IT, DTLIBERA_IT from ITENSPV\n"
                                               "where PEDIDO_IT = :PEDIDO\n"
                                               "and SIT_IT = 'L'");

// The movement types written to ENTSAI_MV, and the item situation that marks a reservation.
const QString kEntrada = QStringLiteral("E");
const QString kSaida = QStringLiteral("S");
const QString kReservado = QStringLiteral("R");
const QString kCodCxColet = QStringLiteral("COD_CXCOLET");
const QString kCodEstoque = QStringLiteral("COD_ESTOQUE");

// Reads a look-up field as text through the context's Campo, so callers work with strings rather
// than fields.
QString campo(IScanContext& scan, const char* name) {
    return scan.Campo(QLatin1String(name));
}

// The stock record a reserved item was taken from; none is 0.
int codigoEstoque(IScanContext& scan) {
    return scan.Caixa(QStringLiteral("CODESTOQUE_IT")).AsInteger();
}

} // namespace

// Each provider wraps the query built just before it and each client dataset wraps its provider,
// so this order must match the header's declaration order. m_codigoGrade takes m_faixas, which is
// declared ahead of it.
TEstoqueCaixa::TEstoqueCaixa(QObject* parent)
    : QObject(parent)
    , m_codigoGrade(new TSizeGridCode(m_faixas, this))
    , sqlMovEst(NewQuery(*this, "sqlMovEst", kMovEst))
    , dspMovEst(NewProvider(*this, "dspMovEst", *sqlMovEst))
    , cdsMovEst(NewClientDataSet(*this, "cdsMovEst", *dspMovEst))
    , sqlMovCaixa(NewQuery(*this, "sqlMovCaixa", kMovCaixa))
    , sqlBaixaReserva(NewQuery(*this, "sqlBaixaReserva", kBaixaReserva))
    , sqlFilialMovEstoque(NewQuery(*this, "sqlFilialMovEstoque", kFilialMovEstoque))
    , sqlFilialProdEstoque(NewQuery(*this, "sqlFilialProdEstoque", kFilialProdEstoque))
    , sqlCxColMov(NewQuery(*this, "sqlCxColMov", kCxColMov))
    , dspCxColMov(NewProvider(*this, "dspCxColMov", *sqlCxColMov))
    , cdsCxColMov(NewClientDataSet(*this, "cdsCxColMov", *dspCxColMov))
    , sqlItensLiberados(NewQuery(*this, "sqlItensLiberados", kItensLiberados)) {}

TEstoqueCaixa::~TEstoqueCaixa() = default;

// The main connection for every statement here, given once (again only if
// the context's connection is another one).
TSQLConnection& TEstoqueCaixa::conexao() {
    TSQLConnection& principal = GetSistema().MainConnection();
    // QPointer turns null if the connection object is destroyed, so a new or replaced main
    // connection is wired to the module again.
    if (m_conexao != &principal) {
        GetSistema().ConnectDataModule(*this);
        m_conexao = &principal;
    }
    return principal;
}

// Made once and parented to this object; its connection is reset on every call so it follows the
// main connection.
TdmEstoqueProducao& TEstoqueCaixa::dmEstoqueProducao() {
    if (!m_dmEstoqueProducao)
        m_dmEstoqueProducao = new TdmEstoqueProducao(this);
    m_dmEstoqueProducao->SetConnection(&conexao());
    return *m_dmEstoqueProducao;
}

// ---------------------------------------------------------------- box movement

void TEstoqueCaixa::MovimentarEstoqueCaixa(IScanContext& scan, TScanWrites& writes, qint64 codigoCaixa) {
    // Taken first so the module is connected before podeMovimentar runs its queries.
    TSQLConnection& conexao = this->conexao();
    const QString situacao = campo(scan, "SIT_IT");
    if (!podeMovimentar(scan, codigoCaixa, situacao))
        return;

    // The size ranges are read on the first box only; the grid-code lookup needs them.
    m_faixas.EnsureLoaded();
    // Fresh for every box: a movement that failed leaves nothing pending here.
    Reopen(*cdsMovEst);
    m_codigoGrade->OpenGridCodes();

    const TStationSettings& cfg = scan.Settings();
    // Example: with exits for reserved items on and SIT_IT 'R', the movement is 'S'; any other
    // situation, or the setting off, gives 'E'.
    const QString tipo = cfg.GerarSaidaEstItemReservado && situacao == kReservado ? kSaida : kEntrada;
    {
        // Commit is reached only when gravarMovimento returns true; a false return or an exception
        // leaves the block without it.
        TTransactionScope transacao(
            conexao, TTransactionDesc{GetSistema().TransactionId(), TTransIsolationLevel::ReadCommitted});
        if (!gravarMovimento(scan, codigoCaixa, tipo))
            return;
        transacao.Commit();
    }

    const QString pedido = campo(scan, "PEDIDO_CX");
    const QString item = campo(scan, "ITEMPED_CX");
    // While other boxes of the same order item are still pending, the item keeps its situation and
    // no production-stock entry is made; only the item's last box goes on.
    if (writes.ItemPossuiCaixasPendentes(pedido, item))
        return;
    writes.AlterarSituacaoItem(tipo, situacao);
    // Only an exit also puts the box into production stock.
    if (tipo != kEntrada)
        EntrarEstoqueProducao(scan, codigoCaixa, pedido);
}

// A box without programming moves only as the exit of a reserved item that
// names its stock record; a box already in stock does not move again.
bool TEstoqueCaixa::podeMovimentar(IScanContext& scan, qint64 codigoCaixa, const QString& situacao) {
    // Example: no programming, reserved, exits on and stock code 42 goes on to the in-stock check.
    // No programming and not reserved shows an error and returns false. Reserved but with exits
    // off or stock code 0 returns false without a message.
    if (campo(scan, "PROG_IT").trimmed().isEmpty()) {
        const bool reservado = situacao == kReservado;
        if (!scan.Settings().GerarSaidaEstItemReservado || !reservado || codigoEstoque(scan) == 0) {
            if (!reservado)
                scan.MostrarErro(QStringLiteral("Esse pedido não possui Programação e não será atualizado no "
                                                "Estoque de Produto Acabado."));
            return false;
        }
    }
    return !caixaJaEmEstoque(scan, codigoCaixa);
}

// Tracked box by box, the box's open stock entry (read with the box) says
// so, and the operator is told since when; otherwise any movement of the
// box ends it without a word.
bool TEstoqueCaixa::caixaJaEmEstoque(IScanContext& scan, qint64 codigoCaixa) {
    // The tracking fields come from the box look-up's left join on open tracking rows, so a null
    // entry date means the box has no open row.
    if (scan.Settings().ProdEstoqueMovCxColet) {
        const TField& dataEntrada = scan.Caixa(QStringLiteral("DATA_ENTRADA_PC"));
        if (dataEntrada.IsNull())
            return false;
        scan.MostrarErro(
            QStringLiteral("Código \"%1\" com entrada em %2.")
                .arg(codigoCaixa)
                .arg(DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataEntrada.AsDateTime())));
        return true;
    }
    // Untracked: any movement at all that names the box counts, whether entry or exit.
    sqlMovCaixa->ParamByName(kCodCxColet).setAsLargeInt(codigoCaixa);
    Reopen(*sqlMovCaixa);
    return sqlMovCaixa->FieldByName(QStringLiteral("QTDE_REG")).AsLargeInt() > 0;
}

// The movement with its grid code, the reservation it uses up, a grid code
// made for it and the box's tracking row, in the caller's transaction.
bool TEstoqueCaixa::gravarMovimento(IScanContext& scan, qint64 codigoCaixa, const QString& tipo) {
    // The grid code is built from the product's size, the box's numbering and its pairs per size.
    // An empty result stops the movement before anything is written.
    const QString grade = m_codigoGrade->ObterCodigoGrade(
        campo(scan, "TAMANHO_PR"), campo(scan, "NUMERACAO_CX"), campo(scan, "QTPARES_CX"));
    if (grade.isEmpty()) {
        Dialogs::Warning(QStringLiteral("Nao foi possivel gerar o codigo de grade para o item do Pedido."));
        return false;
    }
    const TStationSettings& cfg = scan.Settings();
    const TSistema& sistema = GetSistema();
    const bool entrada = tipo == kEntrada;
    const bool rastreada = entrada && cfg.ProdEstoqueMovCxColet;
    // A tracked entry needs its code for the tracking row; any other
    // movement gets one from the database.
    const qint64 codigo =
        rastreada ? sistema.NextGeneratorValue(QStringLiteral("PROD_ESTOQUE_MOV_CODIGO")) : 0;
    // Server time, so the movement and the tracking row carry the same stamp whatever the
    // workstation clock says.
    const QDateTime data = sistema.ServerDateTime();
    incluirMovimento(scan, codigoCaixa, tipo, codigo, grade, data);
    // Only an exit, with stock kept as movements, uses up a reservation; entries and exits from
    // the stock table do not.
    if (!entrada && cfg.ProdEstoqueMov)
        baixarReserva(codigoEstoque(scan));
    // The movement is sent first, then the new grid code is stored, then the tracking row that
    // points at the movement's code is written.
    cdsMovEst->ApplyUpdates(0);
    m_codigoGrade->ApplyNewCode();
    if (rastreada)
        incluirRastreio(codigoCaixa, codigo, data);
    return true;
}

// Appends one movement row for a single volume (quantity and multiplier 1). It is only posted
// locally here; gravarMovimento sends it with ApplyUpdates.
void TEstoqueCaixa::incluirMovimento(IScanContext& scan, qint64 codigoCaixa, const QString& tipo,
                                     qint64 codigo, const QString& grade, const QDateTime& data) {
    TClientDataSet& mov = *cdsMovEst;
    const auto field = [&mov](const char* name) -> TClientField& {
        return mov.FieldByName(QLatin1String(name));
    };
    const bool entrada = tipo == kEntrada;
    const QString pedido = campo(scan, "PEDIDO_CX");
    const QString item = campo(scan, "ITEMPED_CX");
    const QString marca = campo(scan, "MARCA_IT");

    mov.Append();
    // 0 for every untracked movement, as gravarMovimento passes it.
    field("CODIGO_MV").setAsLargeInt(codigo);
    field("DATA_MV").setAsDateTime(data);
    field("ENTSAI_MV").setAsString(tipo);
    field("PROD_MV").setAsString(campo(scan, "PROD_IT"));
    field("PADRON_MV").setAsString(campo(scan, "PADRON_IT"));
    // A blank brand is written as '00'.
    field("MARCA_MV").setAsString(marca.trimmed().isEmpty() ? QStringLiteral("00") : marca);
    field("NUMERACAO_MV").setAsString(campo(scan, "TAMANHO_PR"));
    field("GRADE_MV").setAsString(grade);
    field("QTDE_MV").setAsInteger(1);
    field("PRECO_MV").setAsFloat(scan.Caixa(QStringLiteral("PRECO_IT")).AsFloat());
    field("OBS_MV").setAsString(QStringLiteral("ATUALIZACAO CAIXA COLETIVA CODIGO: ") +
                                QString::number(codigoCaixa));
    field("USUARIO_MV").setAsString(scan.UsuarioEstacao());
    field("MULTIPLICADOR_MV").setAsInteger(1);
    field("CODIGO_CXCOLET_MV").setAsLargeInt(codigoCaixa);
    // The document type tells a box entry from a box exit.
    field("DOCTO_MV").setAsString(entrada ? QStringLiteral("ECXCOL") : QStringLiteral("SCXCOL"));
    if (entrada) {
        field("FILIAL_MV").setAsInteger(filialEntrada(scan));
        field("PEDIDO_ENTRADA_MV").setAsString(pedido);
        field("ITEMPED_ENTRADA_MV").setAsString(item);
        field("PROG_MV").setAsString(campo(scan, "PROG_IT"));
        field("FICHA_MV").setAsString(campo(scan, "FICHA_IT"));
        // An entry starts with one pending volume, which a later reserved exit can use up through
        // baixarReserva; an exit starts with none.
        field("QTPEND_MV").setAsInteger(1);
    } else {
        field("FILIAL_MV").setAsInteger(filialSaida(scan));
        field("PEDIDO_SAIDA_MV").setAsString(pedido);
        field("ITEMPED_SAIDA_MV").setAsString(item);
        field("QTPEND_MV").setAsInteger(0);
        // With stock kept as movements, the exit records which stock entry it came from.
        if (scan.Settings().ProdEstoqueMov)
            field("CODENT_MV").setAsInteger(codigoEstoque(scan));
    }
    mov.Post();
}

// The reserved entry has one volume less left for reservations.
void TEstoqueCaixa::baixarReserva(qint64 codEstoque) {
    sqlBaixaReserva->ParamByName(kCodEstoque).setAsLargeInt(codEstoque);
    sqlBaixaReserva->ExecSQL();
}

// The box's open stock entry, which the box look-up reads from now on.
void TEstoqueCaixa::incluirRastreio(qint64 codigoCaixa, qint64 codigoMovimento,
                                    const QDateTime& dataEntrada) {
    TClientDataSet& rastreio = *cdsCxColMov;
    rastreio.Params().ParamByName(kCodCxColet).setAsLargeInt(codigoCaixa);
    // Opened filtered to this box, so the appended row lands in a set bound to the box's code.
    Reopen(rastreio);
    rastreio.Append();
    rastreio.FieldByName(QStringLiteral("ID_PC")).setAsInteger(0);
    rastreio.FieldByName(QStringLiteral("CODIGO_PROD_ESTOQUE_MOV_PC")).setAsLargeInt(codigoMovimento);
    rastreio.FieldByName(QStringLiteral("CODIGO_CODCXCOLET_PC")).setAsLargeInt(codigoCaixa);
    rastreio.FieldByName(QStringLiteral("DATA_ENTRADA_PC")).setAsDateTime(dataEntrada);
    rastreio.Post();
    // Sent at once, still inside the caller's transaction.
    rastreio.ApplyUpdates(0);
}

// The order's branch when entries follow the order, else the station's
// stock branch (Sorvane.Ini, then PARAM); 0 when none is set.
int TEstoqueCaixa::filialEntrada(IScanContext& scan) {
    const TStationSettings& cfg = scan.Settings();
    const int filialPedido = scan.Caixa(QStringLiteral("FILIAL_PV")).AsInteger();
    // Example: when entries follow the order and FILIAL_PV is 3, the branch is 3. With FILIAL_PV 0
    // it falls to the station's setting, then to the parameter, then to 0.
    if (cfg.AtuEstoqueFilialPedVenda && filialPedido > 0)
        return filialPedido;
    if (cfg.FilialEstoque > 0)
        return cfg.FilialEstoque;
    if (cfg.ParamFilialEstoque > 0)
        return cfg.ParamFilialEstoque;
    return 0;
}

// The branch of the stock record the item was reserved from.
int TEstoqueCaixa::filialSaida(IScanContext& scan) {
    // Picks the table that matches how stock is kept. A stock code with no row gives branch 0.
    TSQLQuery& filial = scan.Settings().ProdEstoqueMov ? *sqlFilialMovEstoque : *sqlFilialProdEstoque;
    filial.ParamByName(kCodEstoque).setAsInteger(codigoEstoque(scan));
    Reopen(filial);
    return filial.Eof() ? 0 : filial.FieldByName(QStringLiteral("FILIAL_PROD_ESTOQUE")).AsInteger();
}

// ---------------------------------------------------------------- production stock

// The box's own item goes in through the box; the order's released items
// each on the day they were released.
void TEstoqueCaixa::EntrarEstoqueProducao(IScanContext& scan, qint64 codigoCaixa, const QString& pedido) {
    // The production ticket's branch wins over the station's; when neither is above 0, nothing is
    // posted.
    const int filialFicha = scan.Scan().FilialEstPr;
    const int filial = filialFicha > 0 ? filialFicha : scan.Settings().FilialEstoqueProducao;
    if (filial <= 0)
        return;
    TdmEstoqueProducao& dm = dmEstoqueProducao();

    TRegEntradaEstoqueProd reg;
    reg.Filial = filial;
    // The ticket branch is flagged on the record only when it was the one used.
    if (filialFicha > 0) {
        reg.UsaFilialFicha = QStringLiteral("S");
        reg.FilialFicha = filialFicha;
    }
    reg.Usuario = scan.UsuarioEstacao();
    // The box entry is dated at midnight of the server's current day.
    reg.DataLanc = QDateTime(GetSistema().ServerDate(), QTime(0, 0));
    reg.TipoLancProducaoEstoque = TTipoLancProducaoEstoque::tlpCaixaColetiva;
    reg.CodigoCxColet = codigoCaixa;
    dm.LancarEntrada(reg);

    // The same record is reused: the type switches to order item and the box code is cleared,
    // while branch, user and ticket branch stay as they were.
    sqlItensLiberados->ParamByName(QStringLiteral("PEDIDO")).setAsString(pedido);
    Reopen(*sqlItensLiberados);
    reg.TipoLancProducaoEstoque = TTipoLancProducaoEstoque::tlpPedidoItem;
    reg.Pedido = pedido;
    reg.CodigoCxColet = 0;
    // One entry per released item, each dated with that item's release date.
    for (; !sqlItensLiberados->Eof(); sqlItensLiberados->Next()) {
        reg.DataLanc = sqlItensLiberados->FieldByName(QStringLiteral("DTLIBERA_IT")).AsDateTime();
        reg.ItemPed = sqlItensLiberados->FieldByName(QStringLiteral("ITEM_IT")).AsString();
        dm.LancarEntrada(reg);
    }
}
