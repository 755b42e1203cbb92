#pragma once

#include <QString>
#include <QVector>

// The kinds of search an editor offers, in the ERP's order (0 to 58).
enum TKxTabelaPesquisa {
    tpAcaoManut,
    tpAcerto,
    tpAgenciaBancaria,
    tpCfop,
    tpContas,
    tpCidades,
    tpContaContabil,
    tpCondicaoPagamento,
    tpCliente,
    tpFacas,
    tpFormas,
    tpFornecedor,
    tpGerente,
    tpIdentificador,
    tpMateriaPrima,
    tpLote,
    tpOcorrBanco,
    tpPadronizacao,
    tpPedVenda,
    tpPreposto,
    tpProduto,
    tpRepresentante,
    tpSetor,
    tpTabelas,
    tpTerceirizado,
    tpTabelaPreco,
    tpTransportadora,
    tpUF,
    tpUsuario,
    tpProdCli,
    tpFornecedorSinc,
    tpTipoDoctoFiscal,
    tpTipoTituloCred,
    tpFilial,
    tpPedVendaBloqueio,
    tpPedCompra,
    tpNCM,
    tpRepresPrepGerente,
    tpIdentifAtivo,
    tpIPCRegiao,
    tpIPCMicroregiao,
    tpIPCMesoregiao,
    tpCodAjusteC197,
    tpPictograma,
    tpMotoristas,
    tpMunicipioIBGE,
    tpPais,
    tpOrigemPed,
    tpAtivEconContPrev,
    tpIntegracao,
    tpEquipamentoProducao,
    tpParametroFaturLote,
    tpFilialSerieFat,
    tpDefeitos,
    tpFornecTransp,
    tpContaContabAnalitica,
    tpPerfilIntegrador,
    tpCarteira,
    tpFuncionarios
};

// The general code tables (NUM_TA of TABELA), in the ERP's order.
enum TKxListaTabelas {
    ltNenhumaTabela,
    ltAliqPorEstado,
    ltBanco,
    ltCadastroDeFacas,
    ltCentroDeCusto,
    ltClassificacaoFiscal,
    ltColecao,
    ltComponenteFichaTecnica,
    ltCondicoesPagamento,
    ltCodModelo,
    ltCores,
    ltDefeito,
    ltDefinicaoTamanho,
    ltDepartamentos,
    ltEmbalagem,
    ltFavorecidos,
    ltGradePadrao,
    ltGrauDificuldade,
    ltGrupoDeCliente,
    ltGrupoMPrimaInventario,
    ltGrupoMPrima,
    ltGrupoProduto,
    lbHistoricoDespesas,
    ltIndice,
    ltLinhaDeProduto,
    ltMarca,
    ltMotivoCancelamentoPedido,
    ltMotivoAbatimento,
    ltMotivoDevolucaoAutorizados,
    ltNaturezaDeOperacao,
    ltNumeroTamanho,
    ltOcorrenciasDoRetorno,
    ltPais,
    ltPlanoDeContaContabilAuxiliar,
    ltPrevisaoEntregaPedido,
    ltPrioridadePedido,
    ltRegiao,
    ltSetores,
    ltSetoresFicha,
    ltSituacaoDocto,
    ltSolucaoConcertosDev,
    ltSubRegiao,
    ltSubGrupoMPrima,
    ltTabelaDeOperacoesProducao,
    ltTabelaDePrazos,
    ltTamanhoExportacao,
    ltTamanhoCaixas,
    ltTipoCCCliente,
    ltTipoCCFornecedor,
    ltTipoCCRepresentante,
    ltTipoContaCorrenteRepres,
    ltTipoDeBaixaIntegrada,
    ltTipoCliente,
    ltTipoCobranca,
    ltTipoDeContato,
    ltTipoDeDobra,
    ltTipoDeDuplicata,
    ltTipoDeEmbalagemDeCaixaColetiva,
    ltTipoDeEmbalagemDeCaixaUnit,
    ltTipoDeEndereco,
    ltTipoDeFornecedor,
    ltTipoDeFrete,
    ltTipoDeMateriaPrima,
    ltTipoDeMoeda,
    ltTipoDeOcorrenciaCartaCorrecao,
    ltTipoDePadronizacao,
    ltTipoDePedidoVenda,
    ltTipoDeRepresentante,
    ltTipoDeServicoExterno,
    ltTipoEspecieDocto,
    ltTipoFiscalItem,
    ltTipoLancamentoBancario,
    ltTipoMovtoEstoque,
    ltTipoPedCompra,
    ltTipoTabelaDePrecos,
    ltTributacaoIcms,
    ltUnidadeMedida,
    ltVarianteLogisticaDun14,
    ltEquipamentoFaca,
    ltTipoRetrabalho,
    ltMotivoEntSaiMp,
    ltFranqueadoCli,
    ltTipoClassifTitulo,
    ltTipoSola,
    ltMotivoDevolCheque,
    ltClassificacaoCliente,
    ltRedeSocial,
    ltCategoria,
    ltSubGrupoProduto,
    ltGrupoCodContabil,
    ltTipoFichaFacaCorte,
    ltEmLinhaProduto
};

// The table number a general table stands for; empty for ltNenhumaTabela.
QString NumeroTabela(TKxListaTabelas tabela);
// The general table of a number; ltNenhumaTabela when none has it.
TKxListaTabelas TabelaDoNumero(const QString& numero);

// The generic search's catalogue entry an editor's kind opens, or -1. The
// data-aware editor opens the wallet and employee searches without one.
int NumeroCatalogo(TKxTabelaPesquisa kind, bool dataAware = false);

// One entry of the registry: which dialog a kind opens, the name of the
// dialog's result grid and the result column an editor takes.
struct TFormPesquisa {
    TKxTabelaPesquisa Tabela;
    QString Dialogo; // class name, as the dialog registry knows it
    QString CampoChave;
    QString Grade;
};

// The registry of search dialogs the combo editors open.
class TKxConfigPesq {
public:
    void Registrar(TKxTabelaPesquisa kind, const QString& dialogClass, const QString& keyColumn,
                   const QString& gridName);
    // The first entry of the kind; nullptr when there is none.
    const TFormPesquisa* Localizar(TKxTabelaPesquisa kind) const;
    const QVector<TFormPesquisa>& Entradas() const { return m_entradas; }

private:
    QVector<TFormPesquisa> m_entradas;
};

// Fills a registry with every kind's dialog, key column and grid.
void PreencherConfigPesquisa(TKxConfigPesq& config);

// The program's registry ("DmGlobal.kxConfigPesquisa" of the forms): filled
// on first use and shared by every editor.
const TKxConfigPesq& KxConfigPesquisa();
