#pragma once

#include <QString>

// The station's settings: Sorvane.Ini of the installation folder and the
// company's PARAM values, read once when the station starts. Only the
// station's sector changes afterwards (a barcode may set it, see
// TScanEngine).
struct TStationSettings {
    // Sorvane.Ini
    QString Injetora = QStringLiteral("N"); // [LOCAL] INJETORA
    QString Colecao;                        // [COLECAO] CODIGO
    QString Esteira;                        // [ESTEIRA] CODESTEIRA
    // [ESTEIRA] FILIAL_ESTOQUE_PRODUCAO, else PARAM PRODUCAO_ESTOQUE /
    // FILIAL_ESTOQUE when that is 1 or more; 0 when neither sets it.
    int FilialEstoqueProducao = 0;
    int FilialEstoque = 0; // [ESTEIRA] FILIAL_ESTOQUE
    // [TELA] AMPLIAR: "S" draws the station window as large as the main
    // window allows, with a mark beside each verdict.
    bool AmpliarTela = false;
    // [LEITURAS] DIAS: days of scan journal kept (at least 1); older day
    // files are removed when the station starts.
    int DiasLeituras = 90;

    // PARAM, group ATU_CAIXA_COLETIVA unless said otherwise.
    int ParamFilialEstoque = 0; // FILIAL_ESTOQUE
    bool ExibirMsgPedidoConcluido = false;
    bool ExibirTotParFicha = false;
    bool AtualizarEstoque = false;
    bool TotalPorEsteira = false;
    bool GerarSaidaEstItemReservado = false;
    bool AtuEstoqueFilialPedVenda = false;
    QString ObrigUltimoSetorAtualizado; // trimmed
    QString ObrigUltSetorAgrupAtu;      // trimmed
    bool CodBarra12DigComSetor = false;
    QString SetorAtuProducaoSetor; // the station's sector, as stored
    QString TipoPedEstProntaEntrega;
    bool ForcarFilialEstPr = false;
    int NaoBaixarEtiqGerNDias = 0;
    bool AtuItemPedFaturado = true; // on unless exactly "N"
    bool AtuEtiqCxUnitPend = false;
    bool AlertaSonoro = false;
    bool ProdEstoqueMov = false;        // PROD_ESTOQUE / PROD_ESTOQUE_MOV
    bool ProdEstoqueMovCxColet = false; // PROD_ESTOQUE / PROD_ESTOQUE_MOV_CXCOLET

    bool IsInjetora() const { return Injetora == QLatin1String("S"); }
};

// <installation folder>/Sorvane.Ini
QString StationIniFileName();

// Reads Sorvane.Ini, then the PARAM values in their fixed order, into
// `settings`, which keeps whatever was read before a failure. Without a
// production stock branch in Sorvane.Ini or PARAM a warning box says so and
// loading goes on. Database errors are raised.
void CarregarParametros(TStationSettings& settings);

// The settings the station writes into columns or compares with them
// (conveyor, sector, collection, stock branches), held against what those
// columns take in this database: a value that does not fit would fail every
// scan. Empty when all fit, otherwise the text that names the first setting
// that does not and its limit. Database errors are raised.
QString VerificarLimites(const TStationSettings& settings);
