/*
 * Fills the station's settings from its ini file and from the PARAM table. It also checks some of
 * them against the database columns they are written to. CarregarParametros reads the ini first,
 * asks PARAM for the production stock branch only when the ini left it at zero, then reads the
 * PARAM switches and texts. VerificarLimites reads each target column's type and length through
 * columnLimit and answers the first setting that would not fit.
 */
#include "station/StationSettings.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <QDir>
#include <limits>

namespace {

// PARAM group of most station settings, also named in the limit messages.
const QString kAtuCaixaColetiva = QStringLiteral("ATU_CAIXA_COLETIVA");
const QString kProdEstoque = QStringLiteral("PROD_ESTOQUE");
const QString kFilialEstoque = QStringLiteral("FILIAL_ESTOQUE");

// Type and character length of one column of one table, from the database's own field catalogue;
// no row when the table or the column is not there.
const QString kColuna = QStringLiteral("select F.RDB$FIELD_TYPE as TIPO, F.RDB$CHARACTER_LENGTH as TAMANHO\n"
                                       "from RDB$RELATION_FIELDS RF\n"
                                       "join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                                       "where RF.RDB$RELATION_NAME = :TABELA and RF.RDB$FIELD_NAME = :CAMPO");

// Switches are on only when stored exactly as "S".
bool flag(const QString& group, const QString& key) {
    // A lower-case "s", blanks around it or a missing key all read as off.
    return GetSistema().ReadParam(group, key) == QLatin1String("S");
}

// Every text setting comes from the ATU_CAIXA_COLETIVA group.
QString text(const QString& key) {
    return GetSistema().ReadParam(kAtuCaixaColetiva, key);
}

void readStationIni(TStationSettings& s) {
    const TIniFile ini(StationIniFileName());
    const QString esteira = QStringLiteral("ESTEIRA");
    // Missing ini keys take these defaults: "N", empty texts and branch 0.
    s.Injetora = ini.ReadString(QStringLiteral("LOCAL"), QStringLiteral("INJETORA"), QStringLiteral("N"));
    s.Colecao = ini.ReadString(QStringLiteral("COLECAO"), QStringLiteral("CODIGO"), QString());
    s.Esteira = ini.ReadString(esteira, QStringLiteral("CODESTEIRA"), QString());
    s.FilialEstoqueProducao = ini.ReadInteger(esteira, QStringLiteral("FILIAL_ESTOQUE_PRODUCAO"), 0);
    s.FilialEstoque = ini.ReadInteger(esteira, kFilialEstoque, 0);
    s.AmpliarTela =
        ini.ReadString(QStringLiteral("TELA"), QStringLiteral("AMPLIAR"), QString()) == QLatin1String("S");
    // Ninety days when the key is missing; zero or negative values become one day.
    s.DiasLeituras = qMax(1, ini.ReadInteger(QStringLiteral("LEITURAS"), QStringLiteral("DIAS"), 90));
}

void readProductionStockBranch(TStationSettings& s) {
    const int branch = GetSistema().ReadParamInt(QStringLiteral("PRODUCAO_ESTOQUE"), kFilialEstoque);
    // Any branch from 1 up is taken. Otherwise the warning shows and the branch stays as it was,
    // which is 0 when called from CarregarParametros.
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
    // These two are trimmed; SETOR_ATU_PRODUCAO_SETOR and the order type below are kept as stored.
    s.ObrigUltimoSetorAtualizado = text(QStringLiteral("OBRIG_ULTIMO_SETOR_ATUALIZADO")).trimmed();
    s.ObrigUltSetorAgrupAtu = text(QStringLiteral("OBRIG_ULT_SETOR_AGRUP_ATU")).trimmed();
    s.CodBarra12DigComSetor = flag(kAtuCaixaColetiva, QStringLiteral("CODBARRA_12DIG_COMSETOR"));
    s.SetorAtuProducaoSetor = text(QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"));
    s.TipoPedEstProntaEntrega = text(QStringLiteral("TIPO_PED_EST_PRONTA_ENTREGA"));
    s.ForcarFilialEstPr = flag(kAtuCaixaColetiva, QStringLiteral("FORCAR_FILIAL_EST_PR"));
    s.NaoBaixarEtiqGerNDias =
        sistema.ReadParamInt(kAtuCaixaColetiva, QStringLiteral("NAO_BAIXAR_ETIQ_GER_N_DIAS"));
    // Unlike the switches, this one is on by default: anything but exactly "N", empty included,
    // turns it on.
    s.AtuItemPedFaturado = text(QStringLiteral("ATU_ITEM_PED_FATURADO")) != QLatin1String("N");
    s.AtuEtiqCxUnitPend = flag(kAtuCaixaColetiva, QStringLiteral("ATU_ETIQ_CX_UNIT_PEND"));
    s.AlertaSonoro = flag(kAtuCaixaColetiva, QStringLiteral("ALERTA_SONORO"));
    s.ProdEstoqueMov = flag(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV"));
    s.ProdEstoqueMovCxColet = flag(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV_CXCOLET"));
}

// What a column takes: characters for a text column, a range for an
// integer one.
struct TColumnLimit {
    // found stays false when the catalogue has no such column, and then every check passes.
    bool found = false;
    bool text = false;
    int length = 0;
    // The widest range stays for column types without a narrower one, so any number passes them.
    qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 maximum = std::numeric_limits<qint64>::max();
};

TColumnLimit columnLimit(const QString& table, const QString& column) {
    // One query on the main connection per call, so each check reads the catalogue again.
    TOneShotQuery q(&GetSistema().MainConnection(), kColuna);
    q.ParamByName(QStringLiteral("TABELA")).setAsString(table);
    q.ParamByName(QStringLiteral("CAMPO")).setAsString(column);
    q.Open();
    TColumnLimit limit;
    if (q.Eof())
        return limit;
    limit.found = true;
    // Type codes not listed leave a found, non-text column with the full range.
    switch (q.FieldByName(QStringLiteral("TIPO")).AsInteger()) {
    case 14: // CHAR
    case 37: // VARCHAR
        limit.text = true;
        limit.length = q.FieldByName(QStringLiteral("TAMANHO")).AsInteger();
        break;
    case 7: // SMALLINT
        limit.minimum = std::numeric_limits<qint16>::min();
        limit.maximum = std::numeric_limits<qint16>::max();
        break;
    case 8: // INTEGER
        limit.minimum = std::numeric_limits<qint32>::min();
        limit.maximum = std::numeric_limits<qint32>::max();
        break;
    default:
        break;
    }
    return limit;
}

QString textTooLong(const QString& setting, const QString& value, const QString& table,
                    const QString& column) {
    const TColumnLimit limit = columnLimit(table, column);
    // Empty answer when the column is unknown or not text, or when the value fits; a length equal
    // to the column's fits. Example: an Esteira of five characters against a column of length 3
    // gives a message naming 5 and 3.
    if (!limit.found || !limit.text || value.size() <= limit.length)
        return QString();
    return QStringLiteral("A configuração %1 (\"%2\") tem %3 caracteres, mas a coluna %4.%5 do banco de "
                          "dados aceita no máximo %6. Corrija-a para a estação poder iniciar.")
        .arg(setting, value)
        .arg(value.size())
        .arg(table, column)
        .arg(limit.length);
}

QString numberOutOfRange(const QString& setting, qint64 value, const QString& table, const QString& column) {
    const TColumnLimit limit = columnLimit(table, column);
    // Text columns never fail this check. For a SMALLINT column, a value of 40000 is outside
    // -32768 to 32767 and gets the message.
    if (!limit.found || limit.text || (value >= limit.minimum && value <= limit.maximum))
        return QString();
    return QStringLiteral(
               "A configuração %1 vale %2, mas a coluna %3.%4 do banco de dados aceita de %5 a %6. "
               "Corrija-a para a estação poder iniciar.")
        .arg(setting)
        .arg(value)
        .arg(table, column)
        .arg(limit.minimum)
        .arg(limit.maximum);
}

} // namespace

QString StationIniFileName() {
    // The ini file is looked for in the application's folder.
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Sorvane.Ini"));
}

void CarregarParametros(TStationSettings& settings) {
    // The ini comes first, so its branch wins; PARAM is asked for the production stock branch only
    // when the ini gave 0.
    readStationIni(settings);
    if (settings.FilialEstoqueProducao == 0)
        readProductionStockBranch(settings);
    readParams(settings);
}

QString VerificarLimites(const TStationSettings& s) {
    // Suffixes naming where each setting comes from, added to the setting's name in its message.
    const QString ini = QStringLiteral(" de Sorvane.Ini");
    const QString param = QStringLiteral(" da tabela PARAM");
    // A collection is compared with a product's (a programming's name, the
    // other column, is far longer than the programming collections).
    const QString problems[] = {
        textTooLong(QStringLiteral("[ESTEIRA] CODESTEIRA") + ini, s.Esteira, QStringLiteral("CODCXCOLET"),
                    QStringLiteral("ESTEIRA_CX")),
        textTooLong(QStringLiteral("[COLECAO] CODIGO") + ini, s.Colecao, QStringLiteral("PRODUTO"),
                    QStringLiteral("COLECAO_PR")),
        textTooLong(kAtuCaixaColetiva + QStringLiteral(" / SETOR_ATU_PRODUCAO_SETOR") + param,
                    s.SetorAtuProducaoSetor, QStringLiteral("PRODUCAO_SETOR"), QStringLiteral("SETOR_PS")),
        numberOutOfRange(
            QStringLiteral("[ESTEIRA] FILIAL_ESTOQUE_PRODUCAO") + ini +
                QStringLiteral(" (ou PRODUCAO_ESTOQUE / FILIAL_ESTOQUE") + param + QLatin1Char(')'),
            s.FilialEstoqueProducao, QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("FILIAL_EMP_ES")),
        numberOutOfRange(QStringLiteral("[ESTEIRA] FILIAL_ESTOQUE") + ini, s.FilialEstoque,
                         QStringLiteral("PROD_ESTOQUE_MOV"), QStringLiteral("FILIAL_MV")),
        numberOutOfRange(kAtuCaixaColetiva + QStringLiteral(" / FILIAL_ESTOQUE") + param,
                         s.ParamFilialEstoque, QStringLiteral("PROD_ESTOQUE_MOV"),
                         QStringLiteral("FILIAL_MV")),
    };
    // The first problem in the list's order is answered, so only one message shows even when
    // several settings are wrong; empty when all of them fit.
    for (const QString& problem : problems)
        if (!problem.isEmpty())
            return problem;
    return QString();
}
