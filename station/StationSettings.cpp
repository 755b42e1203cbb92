#include "station/StationSettings.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"

#include <QDir>

namespace {

const QString kAtuCaixaColetiva = QStringLiteral("ATU_CAIXA_COLETIVA");
const QString kProdEstoque = QStringLiteral("PROD_ESTOQUE");
const QString kFilialEstoque = QStringLiteral("FILIAL_ESTOQUE");

// Switches are on only when stored exactly as "S".
bool flag(const QString& group, const QString& key) {
    return GetSistema().ReadParam(group, key) == QLatin1String("S");
}

QString text(const QString& key) {
    return GetSistema().ReadParam(kAtuCaixaColetiva, key);
}

void readStationIni(TStationSettings& s) {
    const TIniFile ini(StationIniFileName());
    const QString esteira = QStringLiteral("ESTEIRA");
    s.Injetora = ini.ReadString(QStringLiteral("LOCAL"), QStringLiteral("INJETORA"), QStringLiteral("N"));
    s.Colecao = ini.ReadString(QStringLiteral("COLECAO"), QStringLiteral("CODIGO"), QString());
    s.Esteira = ini.ReadString(esteira, QStringLiteral("CODESTEIRA"), QString());
    s.FilialEstoqueProducao = ini.ReadInteger(esteira, QStringLiteral("FILIAL_ESTOQUE_PRODUCAO"), 0);
    s.FilialEstoque = ini.ReadInteger(esteira, kFilialEstoque, 0);
    s.AmpliarTela =
        ini.ReadString(QStringLiteral("TELA"), QStringLiteral("AMPLIAR"), QString()) == QLatin1String("S");
}

void readProductionStockBranch(TStationSettings& s) {
    const int branch = GetSistema().ReadParamInt(QStringLiteral("PRODUCAO_ESTOQUE"), kFilialEstoque);
    if (branch >= 1) {
        s.FilialEstoqueProducao = branch;
        return;
    }
    Dialogs::Warning(QStringLiteral("A filial do estoque de produção não foi configurada na tabela PARAM.\r"
                                    "Grupo: PRODUCAO_ESTOQUE, Param: FILIAL_ESTOQUE"));
}

void readParams(TStationSettings& s) {
    const TSistema& sistema = GetSistema();
    s.ParamFilialEstoque = sistema.ReadParamInt(kAtuCaixaColetiva, kFilialEstoque);
    s.ExibirMsgPedidoConcluido = flag(kAtuCaixaColetiva, QStringLiteral("EXIBIR_MSG_PEDIDO_CONCLUIDO"));
    s.ExibirTotParFicha = flag(kAtuCaixaColetiva, QStringLiteral("EXIBIR_TOT_PAR_FICHA"));
    s.AtualizarEstoque = flag(kAtuCaixaColetiva, QStringLiteral("ATUALIZAR_ESTOQUE"));
    s.TotalPorEsteira = flag(kAtuCaixaColetiva, QStringLiteral("TOTAL_POR_ESTEIRA"));
    s.GerarSaidaEstItemReservado = flag(kAtuCaixaColetiva, QStringLiteral("GERAR_SAIDA_EST_ITEM_RESERVADO"));
    s.AtuEstoqueFilialPedVenda = flag(kAtuCaixaColetiva, QStringLiteral("ATU_ESTOQUE_FILIAL_PED_VENDA"));
    s.ObrigUltimoSetorAtualizado = text(QStringLiteral("OBRIG_ULTIMO_SETOR_ATUALIZADO")).trimmed();
    s.ObrigUltSetorAgrupAtu = text(QStringLiteral("OBRIG_ULT_SETOR_AGRUP_ATU")).trimmed();
    s.CodBarra12DigComSetor = flag(kAtuCaixaColetiva, QStringLiteral("CODBARRA_12DIG_COMSETOR"));
    s.SetorAtuProducaoSetor = text(QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"));
    s.TipoPedEstProntaEntrega = text(QStringLiteral("TIPO_PED_EST_PRONTA_ENTREGA"));
    s.ForcarFilialEstPr = flag(kAtuCaixaColetiva, QStringLiteral("FORCAR_FILIAL_EST_PR"));
    s.NaoBaixarEtiqGerNDias =
        sistema.ReadParamInt(kAtuCaixaColetiva, QStringLiteral("NAO_BAIXAR_ETIQ_GER_N_DIAS"));
    s.AtuItemPedFaturado = text(QStringLiteral("ATU_ITEM_PED_FATURADO")) != QLatin1String("N");
    s.AtuEtiqCxUnitPend = flag(kAtuCaixaColetiva, QStringLiteral("ATU_ETIQ_CX_UNIT_PEND"));
    s.AlertaSonoro = flag(kAtuCaixaColetiva, QStringLiteral("ALERTA_SONORO"));
    s.ProdEstoqueMov = flag(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV"));
    s.ProdEstoqueMovCxColet = flag(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV_CXCOLET"));
}

} // namespace

QString StationIniFileName() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Sorvane.Ini"));
}

void CarregarParametros(TStationSettings& settings) {
    readStationIni(settings);
    if (settings.FilialEstoqueProducao == 0)
        readProductionStockBranch(settings);
    readParams(settings);
}
