/*
 * Runs an accepted box's database writes through named queries and a client dataset for
 * production-sector rows, all owned by this object. Each call reads its parameters from the scan
 * context at the moment it runs, so the context must already hold the open box and its acceptance
 * stamps. CarregarSetores has to run before the first new production-sector row, because that
 * row's operation type is looked up in the loaded sector list. Item-situation changes go to the
 * change-log writer. Production-sector rows are logged through a global change-log module that is
 * made on first use.
 */
#include "station/ScanWrites.h"

#include "core/ChangeLogWriter.h"
#include "core/GlobalChangeLog.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "station/DmProducaoValidacao.h"
#include "station/StationRoutines.h"
#include "station/StationSettings.h"
#include "station/StockPaths.h"

namespace {

const QString kSetores = QStringLiteral("select COD_SE, TIPO_OPERACAO_SE from SETOR order by COD_SE");
// The timestamp comes from the database clock, not the workstation's. Once it is set, the box no
// longer counts in kCaixasPendentesItem.
const QString kAtuCod =
    QStringLiteral("update CODCXCOLET\n"
                   "set DTATUALIZ_CX=cast( 'NOW' as TIMESTAMP), USUARIO_CX=:USUARIO, ESTEIRA_CX=:ESTEIRA\n"
                   "where CODIGO_CX=:COD");
// Counts the order's items whose situation is neither 'L' nor 'C'. ConcluirPedido treats zero as a
// finished order.
const QString kItensNaoConcluidos =
    QStringLiteral("select count(*) as NumReg from itenspv i where i.pedido_it = :pedido\n"
                   "and i.sit_it not in ('L', 'C')");
// Only boxes with a null DTATUALIZ_CX count. After AtualizarCaixa has run, the box just scanned is
// therefore no longer pending.
const QString kCaixasPendentesItem = QStringLiteral("select count(*) as QTDE\n"
                                                    "from codcxcolet c\n"
                                                    "where c.pedido_cx = :ped and c.itemped_cx = :item\n"
                                                    "and c.dtatualiz_cx is null");
const QString kLiberaItem = QStringLiteral("update itenspv i set i.sit_it = :sit\n"
                                           "where i.pedido_it = :ped and i.item_it = :item");
// This text and the next one take the same parameters and differ only in the date column they
// stamp. AlterarSituacaoItem swaps one of them into sqlSituacaoItem.
const QString kSituacaoItemEntrada = QStringLiteral("UPDATE ITENSPV I SET I.SIT_IT = :SIT,\n"
                                                    "DTESTOQUE_IT = :DATA\n"
                                                    "WHERE I.PEDIDO_IT = :PED AND I.ITEM_IT = :ITEM");
const QString kSituacaoItemLiberacao = QStringLiteral("UPDATE ITENSPV I SET I.SIT_IT = :SIT,\n"
                                                      "DTLIBERA_IT = :DATA\n"
                                                      "WHERE I.PEDIDO_IT = :PED AND I.ITEM_IT = :ITEM");
// The DTBAIXA_CX IS NULL filter leaves unit boxes that were already written off untouched, so
// running it again for the same item changes nothing already stamped.
const QString kBaixaCaixasUnit =
    QStringLiteral("UPDATE CODCXUNIT C\n"
                   "SET DTBAIXA_CX=CAST('NOW' AS TIMESTAMP), ESTEIRA_CX=:ESTEIRA, SETOR_CX = :SETOR, "
                   "FUNCIONARIO_CX = :FUNCIONARIO\n"
                   "WHERE C.PEDIDO_CX = :PEDIDO AND C.ITEM_CX = :ITEM AND C.DTBAIXA_CX IS NULL");
const QString kProducaoSetor = QStringLiteral("select * \n"
                                              "from PRODUCAO_SETOR\n"
                                              "WHERE\n"
                                              "PROG_PS=:PROG and\n"
                                              "FICHA_PS=:FICHA and\n"
                                              "SUBFICHA_PS=:SUBFICHA and\n"
                                              "SETOR_PS=:SETOR");

const QString kPed = QStringLiteral("ped");
const QString kItem = QStringLiteral("item");
// Serves both as the ticket value that is refused and as the sub-ticket of a whole-ticket booking.
const QString kFichaInteira = QStringLiteral("0000");

} // namespace

// Every query, provider and dataset is parented to this object and freed with it. sqlSituacaoItem
// is created without SQL because each call sets its own. cdsProducaoSetor reads and applies
// through dspProducaoSetor over sqlProducaoSetor.
TScanWrites::TScanWrites(IScanContext& scan, QObject* parent)
    : QObject(parent)
    , m_scan(scan)
    , cdsSetor(new TClientDataSet(this))
    , sqlAtuCod(NewQuery(*this, "sqlAtuCod", kAtuCod))
    , sqlItensNaoConcluidos(NewQuery(*this, "sqlItensNaoConcluidos", kItensNaoConcluidos))
    , sqlCaixasPendentesItem(NewQuery(*this, "sqlCaixasPendentesItem", kCaixasPendentesItem))
    , sqlLiberaItem(NewQuery(*this, "sqlLiberaItem", kLiberaItem))
    , sqlSituacaoItem(NewQuery(*this, "sqlSituacaoItem"))
    , sqlBaixaCaixasUnit(NewQuery(*this, "sqlBaixaCaixasUnit", kBaixaCaixasUnit))
    , sqlProducaoSetor(NewQuery(*this, "sqlProducaoSetor", kProducaoSetor))
    , dspProducaoSetor(NewProvider(*this, "dspProducaoSetor", *sqlProducaoSetor))
    , cdsProducaoSetor(NewClientDataSet(*this, "cdsProducaoSetor", *dspProducaoSetor))
    , m_log(new TChangeLogWriter(this, {TChangeLogWriter::Cut::None, TChangeLogWriter::Time::Sistema})) {
    setObjectName(QStringLiteral("scanWrites"));
    cdsSetor->setObjectName(QStringLiteral("cdsSetor"));
}

TScanWrites::~TScanWrites() = default;

void TScanWrites::CarregarSetores() {
    // The sector list is read only here, so a sector added later has no operation type until this
    // runs again.
    GetSistema().LoadClientDataSet(*cdsSetor, kSetores);
}

// A code missing from the sector list has no operation type.
QString TScanWrites::tipoOperacaoSetor(const QString& setor) const {
    return SemNulo(cdsSetor->Locate(QStringLiteral("COD_SE"), setor)
                       ? cdsSetor->FieldByName(QStringLiteral("TIPO_OPERACAO_SE")).AsString()
                       : QString());
}

// ---------------------------------------------------------------- production sector

bool TScanWrites::AtualizarProducaoSetor() {
    const TStationSettings& cfg = m_scan.Settings();
    // A box tracked in stock one by one that comes back was booked already.
    const QDateTime dtAtualiz = m_scan.Caixa(QStringLiteral("DTATUALIZ_CX")).AsDateTime();
    // Example: with ProdEstoqueMovCxColet on and DTATUALIZ_CX already set to a date after
    // DataZero, the box returns true without booking or validating anything, and the scan goes on
    // as accepted.
    if (cfg.ProdEstoqueMovCxColet && dtAtualiz.isValid() && dtAtualiz > DataZero())
        return true;
    const TSistema& sistema = GetSistema();
    const QString prog = m_scan.Campo(QStringLiteral("PROG_IT"));
    const QString ficha = m_scan.Campo(QStringLiteral("FICHA_IT"));
    // An empty programming, an empty ticket and the whole-ticket value "0000" are all refused. The
    // operator gets the alert and the scan stops.
    if (prog.isEmpty() || ficha.isEmpty() || ficha == kFichaInteira) {
        sistema.ShowAlert(QStringLiteral("A etiqueta coletiva atualizada não possui Programação/Ficha\r"
                                         "e não será atualizada no Produção Setor."));
        return false;
    }
    const qint64 codigoCaixa = m_scan.Caixa(QStringLiteral("CODIGO_CX")).AsLargeInt();
    const qint64 talao = m_scan.Caixa(QStringLiteral("TALAO_CX")).AsLargeInt();
    const bool dezDigitos = m_scan.Scan().DezDigitos;
    // A sub-ticket label books its own sub-ticket, any other label the whole ticket.
    const QString subficha = dezDigitos && talao > 0 ? FormatarSubficha(talao) : kFichaInteira;
    const QString tipo = dezDigitos ? QStringLiteral("T") : QStringLiteral("F");
    {
        // The validation module lives only inside this block, so it is destroyed before the
        // booking is written.
        TdmProducaoValidacao validacao(this, TDadosValidacao(m_scan.Campo(QStringLiteral("PROD_IT")),
                                                             cfg.SetorAtuProducaoSetor, prog, ficha, subficha,
                                                             cfg.ObrigUltimoSetorAtualizado, tipo,
                                                             codigoCaixa, &sistema.MainConnection()));
        const TRetorno retorno = validacao.Validar();
        if (!retorno.Aceito) {
            // The validation's own message goes to the verdict panel, and the generic alert
            // follows it.
            m_scan.MostrarErro(retorno.Mensagem);
            sistema.ShowAlert(QStringLiteral(
                "Etiqueta não passou nas validações da Atualização de Produção e não será atualizada."));
            return false;
        }
    }
    gravarProducaoSetor(codigoCaixa, talao, prog, ficha, subficha, tipo);
    return true;
}

// Creates or adds to the row of the ticket (or sub-ticket) on the station's
// sector, logs the change, then applies it.
void TScanWrites::gravarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog,
                                      const QString& ficha, const QString& subficha, const QString& tipo) {
    const QString& setor = m_scan.Settings().SetorAtuProducaoSetor;
    const TScanState& scan = m_scan.Scan();
    TClientDataSet& cds = *cdsProducaoSetor;
    cds.Params().ParamByName(QStringLiteral("PROG")).setAsString(prog);
    cds.Params().ParamByName(QStringLiteral("FICHA")).setAsString(ficha);
    cds.Params().ParamByName(QStringLiteral("SUBFICHA")).setAsString(subficha);
    cds.Params().ParamByName(QStringLiteral("SETOR")).setAsString(setor);
    // A scan that broke off left its change unapplied: reopening drops it.
    Reopen(cds);
    // No row yet for this programming, ticket, sub-ticket and sector: a new row is filled with the
    // keys, the sector's operation type and the update type.
    if (cds.IsEmpty()) {
        cds.Append();
        cds.FieldByName(QStringLiteral("ID_PS")).setAsInteger(0);
        cds.FieldByName(QStringLiteral("PROG_PS")).setAsString(prog);
        cds.FieldByName(QStringLiteral("FICHA_PS")).setAsString(ficha);
        cds.FieldByName(QStringLiteral("SUBFICHA_PS")).setAsString(subficha);
        cds.FieldByName(QStringLiteral("SETOR_PS")).setAsString(setor);
        cds.FieldByName(QStringLiteral("TIPO_OPERACAO_SETOR_PS")).setAsString(tipoOperacaoSetor(setor));
        cds.FieldByName(QStringLiteral("TIPO_ATUALIZACAO_PS")).setAsString(tipo);
        // The box code is stored only when a sub-ticket row is created, so an existing row keeps
        // the code of the box that first made it.
        if (scan.DezDigitos && talao > 0)
            cds.FieldByName(QStringLiteral("CODCXCOLET_PS")).setAsLargeInt(codigoCaixa);
    } else {
        cds.Edit();
    }
    TClientField& qtde = cds.FieldByName(QStringLiteral("QTDE_PS"));
    // The exit date and time are overwritten with the latest acceptance on each booking, while the
    // quantity accumulates. Example: QTDE_PS 12 plus QtPar 6 posts 18.
    cds.FieldByName(QStringLiteral("DTSAIDA_PS")).setAsDateTime(scan.DataHoraAceite);
    cds.FieldByName(QStringLiteral("HORASAIDA_PS")).setAsString(scan.HoraAceite);
    qtde.setAsLargeInt(qtde.AsLargeInt() + scan.QtPar);
    cds.Post();
    // The change is logged after Post and before ApplyUpdates, as the method's comment says.
    dmGlobal().GravarLogAlteracoes(QStringLiteral("PRODUCAO_SETOR"), cds);
    cds.ApplyUpdates(0);
}

// The global data module, made on first use, logs the production-sector
// rows as every screen does, under the station user.
TGlobalChangeLog& TScanWrites::dmGlobal() {
    // The module is made and connected only once. The user is set on each call, so every booking
    // is logged under the current station user.
    if (!m_dmGlobal) {
        m_dmGlobal = new TGlobalChangeLog(this);
        m_dmGlobal->setObjectName(QStringLiteral("DmGlobal"));
        GetSistema().ConnectDataModule(*m_dmGlobal);
    }
    m_dmGlobal->SetUsuario(m_scan.UsuarioEstacao());
    return *m_dmGlobal;
}

// ---------------------------------------------------------------- the box

void TScanWrites::AtualizarCaixa() {
    sqlAtuCod->ParamByName(QStringLiteral("COD"))
        .setAsLargeInt(m_scan.Caixa(QStringLiteral("CODIGO_CX")).AsLargeInt());
    sqlAtuCod->ParamByName(QStringLiteral("USUARIO")).setAsString(m_scan.UsuarioEstacao());
    sqlAtuCod->ParamByName(QStringLiteral("ESTEIRA")).setAsString(SemNulo(m_scan.Settings().Esteira));
    sqlAtuCod->ExecSQL();
}

// Right after the box update, before any release of the item: the count
// sees the items as the database holds them then.
void TScanWrites::ConcluirPedido() {
    // The message shows when the setting asks for it, or always under the one company code this
    // condition names.
    if (!m_scan.Settings().ExibirMsgPedidoConcluido && GetSistema().CodEmpresa() != QLatin1String("NURSA"))
        return;
    sqlItensNaoConcluidos->ParamByName(QStringLiteral("pedido"))
        .setAsString(m_scan.Campo(QStringLiteral("PEDIDO_CX")));
    // The query is reopened on each call, so the count reflects the item updates made so far in
    // this scan and not an earlier result.
    Reopen(*sqlItensNaoConcluidos);
    if (sqlItensNaoConcluidos->FieldByName(QStringLiteral("NumReg")).AsLargeInt() == 0)
        m_scan.MostrarSucesso(QStringLiteral("Pedido Concluído!"));
}

// ---------------------------------------------------------------- the order item

bool TScanWrites::ItemPossuiCaixasPendentes(const QString& pedido, const QString& item) {
    sqlCaixasPendentesItem->ParamByName(kPed).setAsString(pedido);
    sqlCaixasPendentesItem->ParamByName(kItem).setAsString(item);
    Reopen(*sqlCaixasPendentesItem);
    return sqlCaixasPendentesItem->FieldByName(QStringLiteral("QTDE")).AsLargeInt() > 0;
}

void TScanWrites::LiberarItemPedido() {
    const QString pedido = m_scan.Campo(QStringLiteral("PEDIDO_CX"));
    const QString item = m_scan.Campo(QStringLiteral("ITEMPED_CX"));
    // With at least one box of the item still not updated, the item stays as it is. Example: for
    // an item with three boxes, called after AtualizarCaixa, only the third box's scan finds zero
    // pending and releases it.
    if (ItemPossuiCaixasPendentes(pedido, item))
        return;
    sqlLiberaItem->ParamByName(QStringLiteral("sit")).setAsString(QStringLiteral("L"));
    sqlLiberaItem->ParamByName(kPed).setAsString(pedido);
    sqlLiberaItem->ParamByName(kItem).setAsString(item);
    sqlLiberaItem->ExecSQL();
    // The log records the release under the old value's text with "L" as the new situation.
    gravarLogItem(QStringLiteral("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO CX COLETIVA"), QStringLiteral("L"));
}

void TScanWrites::BaixarCaixasUnitarias() {
    const QString pedido = m_scan.Campo(QStringLiteral("PEDIDO_CX"));
    const QString item = m_scan.Campo(QStringLiteral("ITEMPED_CX"));
    // This uses the same pending check as the release, so unit boxes are written off only once the
    // last collective box of the item is updated.
    if (ItemPossuiCaixasPendentes(pedido, item))
        return;
    const TStationSettings& cfg = m_scan.Settings();
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("ESTEIRA")).setAsString(SemNulo(cfg.Esteira));
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("SETOR")).setAsString(SemNulo(cfg.SetorAtuProducaoSetor));
    // The employee column gets the fixed value "CXC", not the station user.
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("FUNCIONARIO")).setAsString(QStringLiteral("CXC"));
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("PEDIDO")).setAsString(pedido);
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("ITEM")).setAsString(item);
    sqlBaixaCaixasUnit->ExecSQL();
}

void TScanWrites::AlterarSituacaoItem(const QString& tipo, const QString& situacaoAnterior) {
    // Only "E" means an entry into stock. Any other value, empty included, sets "L" and stamps
    // DTLIBERA_IT.
    const bool entrada = tipo == QLatin1String("E");
    const QString situacao = entrada ? QStringLiteral("E") : QStringLiteral("L");
    // The statement text is replaced before the parameters are set, because the parameters are set
    // on the new text.
    sqlSituacaoItem->SetSQL(entrada ? kSituacaoItemEntrada : kSituacaoItemLiberacao);
    sqlSituacaoItem->ParamByName(QStringLiteral("SIT")).setAsString(situacao);
    // The date comes from the server's clock, not the workstation's.
    sqlSituacaoItem->ParamByName(QStringLiteral("DATA")).setAsDateTime(GetSistema().ServerDateTime());
    sqlSituacaoItem->ParamByName(kPed).setAsString(m_scan.Campo(QStringLiteral("PEDIDO_CX")));
    sqlSituacaoItem->ParamByName(kItem).setAsString(m_scan.Campo(QStringLiteral("ITEMPED_CX")));
    sqlSituacaoItem->ExecSQL();
    // Example: situacaoAnterior "L" with tipo "E" logs "L - ENTRADA ESTOQUE AUTOMÁTICO PELA
    // ATUALIZAÇÃO CX COLETIVA" as the old value and "E" as the new one.
    gravarLogItem(situacaoAnterior +
                      (entrada ? QStringLiteral(" - ENTRADA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")
                               : QStringLiteral(" - SAIDA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")),
                  situacao);
}

// ---------------------------------------------------------------- change log

// A change of the open box's order item, with the station user; the texts
// go as they are.
void TScanWrites::gravarLogItem(const QString& vrAnt, const QString& vrAtu) {
    // The logged key joins order and item with a bar. Example: PEDIDO_CX "1050" and ITEMPED_CX "3"
    // give "1050|3".
    m_log->GravarLog(m_scan.Campo(QStringLiteral("PEDIDO_CX")) + QLatin1Char('|') +
                         m_scan.Campo(QStringLiteral("ITEMPED_CX")),
                     QStringLiteral("ITENSPV"), QStringLiteral("SIT_IT"), m_scan.UsuarioEstacao(), vrAnt,
                     vrAtu);
}
