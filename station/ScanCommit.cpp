// The writes of an accepted box: its booking on the station's production
// sector, the box itself, the order item and its unit boxes, and the change
// log of the item's situation. Each statement commits on its own.
#include "core/GlobalChangeLog.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"
#include "db/SQLStoredProc.h"
#include "station/DmProducaoValidacao.h"
#include "station/ScanEngine.h"
#include "station/StationRoutines.h"

namespace {

// Parameter names shared by the pending-box count, the item release and the situation update.
const QString kPed = QStringLiteral("ped");
const QString kItem = QStringLiteral("item");
// The sub-ticket code that stands for the whole ticket.
const QString kFichaInteira = QStringLiteral("0000");

} // namespace

// ---------------------------------------------------------------- production sector

bool TScanEngine::AtualizarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog,
                                         const QString& ficha, const QString& produto,
                                         const QDateTime& dtAtualiz) {
    // A box tracked in stock one by one that comes back was booked already.
    if (m_settings.ProdEstoqueMovCxColet && dtAtualiz.isValid() && dtAtualiz > DataZero())
        return true;
    const TSistema& sistema = GetSistema();
    // Example: programming '123' with ticket '0000' is refused, because the whole-ticket code is
    // not a ticket.
    if (prog.isEmpty() || ficha.isEmpty() || ficha == kFichaInteira) {
        sistema.ShowAlert(QStringLiteral("A etiqueta coletiva atualizada não possui Programação/Ficha\r"
                                         "e não será atualizada no Produção Setor."));
        return false;
    }
    // A sub-ticket label books its own sub-ticket, any other label the whole ticket.
    const QString subficha = m_scan.DezDigitos && talao > 0 ? FormatarSubficha(talao) : kFichaInteira;
    // A ten-digit label gets type 'T' even when its ticket number is 0; it then books sub-ticket
    // '0000' under that type.
    const QString tipo = m_scan.DezDigitos ? QStringLiteral("T") : QStringLiteral("F");
    {
        // Scoped so the validator, parented to this engine, is destroyed before the write. It
        // reads on the main connection and raises database errors instead of returning a refusal.
        TdmProducaoValidacao validacao(this,
                                       TDadosValidacao(produto, m_settings.SetorAtuProducaoSetor, prog, ficha,
                                                       subficha, m_settings.ObrigUltimoSetorAtualizado, tipo,
                                                       codigoCaixa, &sistema.MainConnection()));
        const TRetorno retorno = validacao.Validar();
        // A refusal shows the validator's reason in red and then a general alert, and nothing is
        // booked.
        if (!retorno.Aceito) {
            MostrarErro(retorno.Mensagem);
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
void TScanEngine::gravarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog,
                                      const QString& ficha, const QString& subficha, const QString& tipo) {
    const QString& setor = m_settings.SetorAtuProducaoSetor;
    TClientDataSet& cds = *cdsProducaoSetor;
    // A scan that broke off leaves its change unapplied: it goes here.
    cds.Close();
    cds.Params().ParamByName(QStringLiteral("PROG")).setAsString(prog);
    cds.Params().ParamByName(QStringLiteral("FICHA")).setAsString(ficha);
    cds.Params().ParamByName(QStringLiteral("SUBFICHA")).setAsString(subficha);
    cds.Params().ParamByName(QStringLiteral("SETOR")).setAsString(setor);
    // Keyed by programming, ticket, sub-ticket and sector; an empty result means this is the first
    // booking for that key.
    cds.Open();
    if (cds.IsEmpty()) {
        // A new row gets ID 0 and the key fields. Its operation type comes from the sector, and
        // the box code is stored only for a sub-ticket label.
        cds.Append();
        cds.FieldByName(QStringLiteral("ID_PS")).setAsInteger(0);
        cds.FieldByName(QStringLiteral("PROG_PS")).setAsString(prog);
        cds.FieldByName(QStringLiteral("FICHA_PS")).setAsString(ficha);
        cds.FieldByName(QStringLiteral("SUBFICHA_PS")).setAsString(subficha);
        cds.FieldByName(QStringLiteral("SETOR_PS")).setAsString(setor);
        cds.FieldByName(QStringLiteral("TIPO_OPERACAO_SETOR_PS")).setAsString(tipoOperacaoSetor(setor));
        cds.FieldByName(QStringLiteral("TIPO_ATUALIZACAO_PS")).setAsString(tipo);
        if (m_scan.DezDigitos && talao > 0)
            cds.FieldByName(QStringLiteral("CODCXCOLET_PS")).setAsLargeInt(codigoCaixa);
    } else {
        // On an existing row only the exit date, the time and the pairs change.
        cds.Edit();
    }
    TClientField& qtde = cds.FieldByName(QStringLiteral("QTDE_PS"));
    cds.FieldByName(QStringLiteral("DTSAIDA_PS")).setAsDateTime(m_scan.DataHoraAceite);
    cds.FieldByName(QStringLiteral("HORASAIDA_PS")).setAsString(m_scan.HoraAceite);
    // Pairs add up: a row holding 24 pairs plus a box of 12 becomes 36.
    qtde.setAsLargeInt(qtde.AsLargeInt() + m_scan.QtPar);
    cds.Post();
    // The log reads the posted but unapplied change, so it runs before ApplyUpdates.
    dmGlobal().GravarLogAlteracoes(QStringLiteral("PRODUCAO_SETOR"), cds);
    cds.ApplyUpdates(0);
}

// The global data module, made on first use, logs the production-sector
// rows as every screen does, under the station user.
TGlobalChangeLog& TScanEngine::dmGlobal() {
    if (!m_dmGlobal) {
        m_dmGlobal = new TGlobalChangeLog(this);
        m_dmGlobal->setObjectName(QStringLiteral("DmGlobal"));
        GetSistema().ConnectDataModule(*m_dmGlobal);
    }
    // The user is set again on every call, so a change of station user reaches the log.
    m_dmGlobal->SetUsuario(UsuarioEstacao());
    return *m_dmGlobal;
}

// ---------------------------------------------------------------- the box

void TScanEngine::AtualizarCaixa() {
    // Stamps the box, found by its code, with the station user and the belt.
    sqlAtuCod->ParamByName(QStringLiteral("COD"))
        .setAsLargeInt(Caixa(QStringLiteral("CODIGO_CX")).AsLargeInt());
    sqlAtuCod->ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioEstacao());
    sqlAtuCod->ParamByName(QStringLiteral("ESTEIRA")).setAsString(SemNulo(m_settings.Esteira));
    sqlAtuCod->ExecSQL();
    // Then counts the box in the day totals, shows success and clears the barcode edit.
    m_totalVolumes += 1;
    m_totalPares += m_scan.QtPar;
    notificarTotais();
    MostrarSucesso(QStringLiteral("Etiqueta Atualizada."));
    setCodBar(QString());
}

// Right after the box update, before any release of the item: the count
// sees the items as the database holds them then.
void TScanEngine::concluirPedido() {
    // Runs only when the setting asks for it, or for one particular company code.
    if (!m_settings.ExibirMsgPedidoConcluido && GetSistema().CodEmpresa() != QLatin1String("NURSA"))
        return;
    sqlItensNaoConcluidos->ParamByName(QStringLiteral("pedido"))
        .setAsString(campo(QStringLiteral("PEDIDO_CX")));
    // Closed and opened again so the count is read fresh for this order.
    sqlItensNaoConcluidos->Close();
    sqlItensNaoConcluidos->Open();
    // No box of the order left without an update means the order is complete.
    if (sqlItensNaoConcluidos->FieldByName(QStringLiteral("NumReg")).AsLargeInt() == 0)
        MostrarSucesso(QStringLiteral("Pedido Concluído!"));
}

// ---------------------------------------------------------------- the order item

bool TScanEngine::ItemPossuiCaixasPendentes(const QString& pedido, const QString& item) {
    // Counts the item's boxes still pending; any count above zero keeps the item as it is. The
    // item release, the unit-box booking and the stock path all ask this first.
    sqlCaixasPendentesItem->ParamByName(kPed).setAsString(pedido);
    sqlCaixasPendentesItem->ParamByName(kItem).setAsString(item);
    sqlCaixasPendentesItem->Close();
    sqlCaixasPendentesItem->Open();
    return sqlCaixasPendentesItem->FieldByName(QStringLiteral("QTDE")).AsLargeInt() > 0;
}

void TScanEngine::LiberarItemPedido() {
    const QString pedido = campo(QStringLiteral("PEDIDO_CX"));
    const QString item = campo(QStringLiteral("ITEMPED_CX"));
    if (ItemPossuiCaixasPendentes(pedido, item))
        return;
    // Releases the item as 'L' only after its last box. The log's previous-value slot carries the
    // reason text, and its new value is 'L'.
    sqlLiberaItem->ParamByName(QStringLiteral("sit")).setAsString(QStringLiteral("L"));
    sqlLiberaItem->ParamByName(kPed).setAsString(pedido);
    sqlLiberaItem->ParamByName(kItem).setAsString(item);
    sqlLiberaItem->ExecSQL();
    gravarLogItem(QStringLiteral("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO CX COLETIVA"), QStringLiteral("L"));
}

void TScanEngine::BaixarCaixasUnitarias() {
    const QString pedido = campo(QStringLiteral("PEDIDO_CX"));
    const QString item = campo(QStringLiteral("ITEMPED_CX"));
    if (ItemPossuiCaixasPendentes(pedido, item))
        return;
    // Books the item's unit boxes under the station's belt and sector, with a fixed employee code,
    // only when none of the item's boxes is pending.
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("ESTEIRA")).setAsString(SemNulo(m_settings.Esteira));
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("SETOR"))
        .setAsString(SemNulo(m_settings.SetorAtuProducaoSetor));
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("FUNCIONARIO")).setAsString(QStringLiteral("CXC"));
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("PEDIDO")).setAsString(pedido);
    sqlBaixaCaixasUnit->ParamByName(QStringLiteral("ITEM")).setAsString(item);
    sqlBaixaCaixasUnit->ExecSQL();
}

void TScanEngine::AlterarSituacaoItem(const QString& tipo, const QString& situacaoAnterior) {
    // Example: an entry sets SIT_IT to 'E' and DTESTOQUE_IT; an exit sets 'L' and DTLIBERA_IT.
    // Both take the server time.
    const bool entrada = tipo == QLatin1String("E");
    const QString situacao = entrada ? QStringLiteral("E") : QStringLiteral("L");
    // The SQL text is rebuilt on every call because the date column depends on the type.
    sqlSituacaoItem->SQL() = QStringList{
        QStringLiteral("UPDATE ITENSPV I SET I.SIT_IT = :SIT,"),
        entrada ? QStringLiteral("DTESTOQUE_IT = :DATA") : QStringLiteral("DTLIBERA_IT = :DATA"),
        QStringLiteral("WHERE I.PEDIDO_IT = :PED AND I.ITEM_IT = :ITEM"),
    };
    sqlSituacaoItem->ParamByName(QStringLiteral("SIT")).setAsString(situacao);
    sqlSituacaoItem->ParamByName(QStringLiteral("DATA")).setAsDateTime(GetSistema().ServerDateTime());
    sqlSituacaoItem->ParamByName(kPed).setAsString(campo(QStringLiteral("PEDIDO_CX")));
    sqlSituacaoItem->ParamByName(kItem).setAsString(campo(QStringLiteral("ITEMPED_CX")));
    sqlSituacaoItem->ExecSQL();
    // The old value logged is the previous situation followed by the direction text; the new value
    // is the situation just written.
    gravarLogItem(situacaoAnterior +
                      (entrada ? QStringLiteral(" - ENTRADA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")
                               : QStringLiteral(" - SAIDA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")),
                  situacao);
}

// ---------------------------------------------------------------- change log

// A change of the open box's order item, with the station user; the texts
// go as they are.
void TScanEngine::gravarLogItem(const QString& vrAnt, const QString& vrAtu) {
    // The key is the order and item joined by '|', for example '1234|02'.
    gravarLog(campo(QStringLiteral("PEDIDO_CX")) + QLatin1Char('|') + campo(QStringLiteral("ITEMPED_CX")),
              QStringLiteral("ITENSPV"), QStringLiteral("SIT_IT"), UsuarioEstacao(), vrAnt, vrAtu);
}

void TScanEngine::gravarLog(const QString& chave, const QString& arq, const QString& campo,
                            const QString& usuario, const QString& vrAnt, const QString& vrAtu) {
    // Every log entry carries the server time.
    const QDateTime data = GetSistema().ServerDateTime();
    stpGravaLog->ParamByName(QStringLiteral("CHAVE")).setAsString(chave);
    stpGravaLog->ParamByName(QStringLiteral("ARQ")).setAsString(arq);
    stpGravaLog->ParamByName(QStringLiteral("CAMPO")).setAsString(campo);
    stpGravaLog->ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
    stpGravaLog->ParamByName(QStringLiteral("DATA")).setAsDateTime(data);
    stpGravaLog->ParamByName(QStringLiteral("VRANT")).setAsString(vrAnt);
    stpGravaLog->ParamByName(QStringLiteral("VRATU")).setAsString(vrAtu);
    stpGravaLog->ExecProc();
}
