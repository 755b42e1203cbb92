/*
 * Maps a search number to the description of a ready-made search: its window caption, a field
 * list, the SELECT text split into lines, and the data-module templates it may use. CatalogueEntry
 * builds a fresh entry on each call through the local entry helper. A few cases then adjust it,
 * restricting rows to the user's branches or setting accessDatabase. Numbers without a case, 5
 * included, give nullopt.
 */
#include "search/FindCatalogue.h"

#include "core/TextRoutines.h"

namespace Search {

namespace {

// Pairs of data-module and data-set names passed along as entry templates; several entries share
// one pair.
const TFindTemplate kCustomers{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsCliente")};
const TFindTemplate kSuppliers{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsFornecedor")};
const TFindTemplate kRepresentatives{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsRepresentante")};
const TFindTemplate kLedgerAccounts{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsContaContabil")};
const TFindTemplate kCities{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsCidade")};
const TFindTemplate kStates{QStringLiteral("dmIBCadastros"), QStringLiteral("cdsUF")};
const TFindTemplate kSchedule{QStringLiteral("dmIBProducao"), QStringLiteral("cdsProgramacao")};

// Starts with the first field's bracket and no caption, so cases 3 and 4 prepend their own.
// "Fornecedor" plus this gives Fornecedor[nome:STR]= and so on. Each field is written
// Caption[column:TYPE]= with no other separator.
const QString kSupplierFields = QStringLiteral(
    "[nome:STR]=CNPJ/CPF[cnpj_FO:STR]=Fantasia[fantas_fo:STR]=Cidade[cidade:STR]=UF[UF:STR]=Rua[rua:STR]="
    "Bairro[bairro:STR]=Código[codigo:INT]=");
// Shared by cases 1, 2 and 6, which differ only in caption and WHERE line.
const QString kRepresentativeFields =
    QStringLiteral("Nome[Nome_RE:STR]=CNPJ/CPF[cnpj_RE:STR]=Código[cod_RE:INT]=");
// Shared by the ledger searches, cases 7 and 39.
const QString kLedgerFields = QStringLiteral("Código[cod_CC:STR]=Descricao[DESC_CC:STR]=");

// The user's branches as quoted literals joined by ", ".
QString branchList(const QStringList& branches) {
    // With no branches this returns an empty string; both callers check for an empty list before
    // calling, so no empty IN clause is built.
    QStringList quoted;
    for (const QString& branch : branches)
        quoted << QuotedStr(branch);
    return quoted.join(QStringLiteral(", "));
}

// Puts the field list first and then each statement line into pesquisa, so pesquisa[0] is always
// the field list and the SELECT starts at index 1. Templates default to none.
TFindCatalogueEntry entry(const char* caption, const QString& fields, const QStringList& lines,
                          const QVector<TFindTemplate>& templates = {}) {
    TFindCatalogueEntry e;
    e.caption = QString::fromUtf8(caption);
    e.pesquisa << fields << lines;
    e.templates = templates;
    return e;
}

} // namespace

// userBranches is read only by cases 15 and 20.
std::optional<TFindCatalogueEntry> CatalogueEntry(int number, const QStringList& userBranches) {
    switch (number) {
    case 0:
        return entry(
            "Procura por cliente",
            QStringLiteral("Nome[nome_CL:STR]=CNPJ/CPF[cgc_CL:STR]=Cidade[cidade_CL:STR]=UF[UF_CL:STR]="
                           "Rua[rua_CL:STR]=Código[cod_CL:INT]="),
            {QStringLiteral("SELECT cod_CL, nome_CL, cgc_CL, cidade_CL, uf_CL, rua_CL"),
             QStringLiteral("FROM CLIENTE")},
            {kCustomers});
    case 1:
    case 2:
    // Case 1 keeps identifiers R and G, case 2 only P, and case 6 only G, so a G row appears in
    // both the representative and the manager search.
    case 6: {
        const char* caption = number == 1   ? "Procura por representante"
                              : number == 2 ? "Procura por preposto"
                                            : "Procura por Gerente";
        const QString where = number == 1   ? QStringLiteral("WHERE IDENTIFIC_RE IN ('R', 'G')")
                              : number == 2 ? QStringLiteral("WHERE IDENTIFIC_RE = 'P'")
                                            : QStringLiteral("WHERE IDENTIFIC_RE = 'G'");
        return entry(
            caption, kRepresentativeFields,
            {QStringLiteral("SELECT Cod_RE, Nome_RE, CNPJ_RE"), QStringLiteral("FROM REPRESENTANTE"), where},
            {kRepresentatives});
    }
    // Suppliers and carriers read the same FORNECEDOR table. Only the carrier search filters on
    // TIPO_FO = 'TR', so case 3 lists carriers too.
    case 3:
        return entry("Pesquisa por Fornecedor", QStringLiteral("Fornecedor") + kSupplierFields,
                     {QStringLiteral("SELECT Codigo, CNPJ_FO, Nome, fantas_fo,Cidade, uf, Rua, Bairro"),
                      QStringLiteral("FROM FORNECEDOR")},
                     {kSuppliers});
    case 4:
        return entry("Pesquisa por Transportadora", QStringLiteral("Transportadora") + kSupplierFields,
                     {QStringLiteral("SELECT Codigo, CNPJ_FO, Nome, fantas_fo, Cidade, uf, Rua, Bairro"),
                      QStringLiteral("FROM FORNECEDOR"), QStringLiteral("WHERE TIPO_FO = 'TR'")},
                     {kSuppliers});
    case 7:
        return entry("Pesquisa por Conta Contabil", kLedgerFields,
                     {QStringLiteral("select COD_CC, DESC_CC"), QStringLiteral("from contacontabil")},
                     {kLedgerAccounts});
    // The group by lists each lot once however many schedule rows share it.
    case 8:
        return entry("Pesquisa por Lote", QStringLiteral("Lote[lote_po:STR]="),
                     {QStringLiteral("select p.lote_po"), QStringLiteral("from programacao p"),
                      QStringLiteral("group by p.lote_po")},
                     {kSchedule});
    // From here on most entries pass no templates; only 10, 11, 12 and 39 carry one.
    case 9:
        return entry("Pesquisa por Setor", QStringLiteral("Codigo[cod_se:STR]=Nome[nome_se:STR]="),
                     {QStringLiteral("select s.cod_se, s.nome_se"), QStringLiteral("from setor s")});
    // Reads the same customer table as case 0 but offers the identifier as a search field, and
    // reuses the customer template.
    case 10:
        return entry(
            "Pesquisa por Identificador",
            QStringLiteral("Nome[nome_cl:STR]=Codigo[cod_cl:STR]=Identificador[identificador_cl:STR]="),
            {QStringLiteral("select c.cod_cl, c.nome_cl, c.identificador_cl"),
             QStringLiteral("from cliente c")},
            {kCustomers});
    case 11:
        return entry("Pesquisa por Cidades", QStringLiteral("Cidade[nome_ci:STR]=UF[uf_ci:STR]="),
                     {QStringLiteral("select c.nome_ci, c.uf_ci"), QStringLiteral("from cidade c")},
                     {kCities});
    case 12:
        return entry("Pesquisa por UFs", QStringLiteral("UF[uf_uf:STR]=Descrição[desc_uf:STR]="),
                     {QStringLiteral("select u.uf_uf, u.desc_uf"), QStringLiteral("from ufs u")}, {kStates});
    // The one case that sets accessDatabase on its entry.
    case 13: {
        TFindCatalogueEntry e =
            entry("Pesquisa por Usuários", QStringLiteral("NOME[NOME_US:STR]="),
                  {QStringLiteral("select u.nome_us"), QStringLiteral("from usuarios u")});
        e.accessDatabase = true;
        return e;
    }
    case 14:
        return entry("Pesquisa por Ação de Manutenção Preventiva.",
                     QStringLiteral("Código[ID_MP:INT]=Descrição[DESCRICAO_MP:STR]="),
                     {QStringLiteral("SELECT ID_MP, DESCRICAO_MP"),
                      QStringLiteral("FROM MANUTENCAO_PREVENTIVA_TABELA"),
                      QStringLiteral("WHERE TIPO_MP = 'A'")});
    // Bank names come from TABELA rows with NUM_TA '50', joined on banco_CO.
    case 15: {
        TFindCatalogueEntry e =
            entry("Pesquisa por Contas",
                  QStringLiteral(
                      "Código[cod_CO:STR]=Banco[desc_TA:STR]=Agência[agencia_CO:STR]=Dg[digito_Ag_CO:STR]="
                      "Conta[conta_CO:STR]=Dg[digito_CO_CO:STR]=Descrição[descricao_CO:STR]="
                      "Desativado[desativa_CO:STR]="),
                  {QStringLiteral("SELECT cod_CO, desc_TA, agencia_CO, digito_AG_CO, conta_CO, digito_CO_CO, "
                                  "descricao_CO, desativa_CO"),
                   QStringLiteral("FROM Conta c, Tabela t WHERE c.banco_CO = t.cod_TA"),
                   QStringLiteral("AND t.num_TA = '50'")});
        // The clause starts with AND because the statement already has a WHERE. Each branch is
        // passed through QuotedStr, and without branches every account is listed.
        if (!userBranches.isEmpty())
            e.pesquisa << QStringLiteral("AND FILIAL_CO IN (") + branchList(userBranches) +
                              QStringLiteral(") ");
        return e;
    }
    case 16:
        return entry("Pesquisa por Facas", QStringLiteral("Código[cod_fc:STR]=Descrição[descricao_fc:STR]="),
                     {QStringLiteral("SELECT cod_fc, descricao_fc"), QStringLiteral("FROM faca")});
    case 17:
        // distinct keeps one row per code and nature pair.
        return entry("Pesquisa por Cfop", QStringLiteral("Código[cfop_cf:STR]=Descrição[natoper_cf:STR]="),
                     {QStringLiteral("SELECT distinct cfop_cf, natoper_cf"), QStringLiteral("FROM cfop")});
    case 18:
        // Only DESC_TA is selected and searched, from the TABELA rows with NUM_TA '10'.
        return entry("Pesquisa por Formas", QStringLiteral("Forma[DESC_TA:STR]="),
                     {QStringLiteral("SELECT DESC_TA"), QStringLiteral("FROM TABELA where NUM_TA = '10'")});
    case 19:
        return entry("Pesquisa por Tipo de Documento Fiscal",
                     QStringLiteral("Código[cod_td:STR]=Descrição[desc_td:STR]="),
                     {QStringLiteral("SELECT cod_td, desc_td"), QStringLiteral("from tipo_docto_fiscal")});
    case 20: {
        TFindCatalogueEntry e =
            entry("Pesquisa por Filial", QStringLiteral("Código[COD_FI:STR]=Nome[NOME_FI:STR]="),
                  {QStringLiteral("SELECT COD_FI, NOME_FI"), QStringLiteral("from  FILIAL")});
        // Here the clause starts with WHERE, since the statement has none. Without branches, every
        // branch is listed.
        if (!userBranches.isEmpty())
            e.pesquisa << QStringLiteral("WHERE COD_FI IN (") + branchList(userBranches) +
                              QStringLiteral(") ");
        return e;
    }
    case 21:
        return entry("Pesquisa por Bloqueio de Pedido de Venda",
                     QStringLiteral("Código[COD_PB:STR]=Nome[DESC_PB:STR]="),
                     {QStringLiteral("SELECT COD_PB, DESC_PB"), QStringLiteral("from  PEDVENDA_BLOQUEIO")});
    case 22:
        return entry("Procura por Ocorrência Bancária",
                     QStringLiteral("Código[cod_OC:STR]=Banco[banco_OC:STR]=Descrição[descr_OC:STR]="),
                     {QStringLiteral("SELECT cod_OC, banco_OC, descr_OC"), QStringLiteral("FROM OcorrBco")});
    case 23:
        // The LEFT JOIN keeps assets with no matching MPRIMA row; their description then comes
        // back null.
        return entry(
            "Pesquisa Ativo Imobilizado",
            QStringLiteral("Item do Ativo[MPRIMA_MA:STR]=Cód.Identificador[COD_IDENTIF_MA:STR]="
                           "Descrição[DESC_MP:STR]="),
            {QStringLiteral("SELECT A.MPRIMA_MA, A.COD_IDENTIF_MA, M.DESC_MP"),
             QStringLiteral("FROM MPRIMA_ATIVO_IMOB A LEFT JOIN MPRIMA M ON M.COD_MP = A.MPRIMA_MA")});
    // Cases 24 to 26 select an id first but offer only the description as a search field, so the
    // field list has fewer entries than the select.
    case 24:
        return entry(
            "Pesquisa Região - IPC", QStringLiteral("Região[DESCRICAO_RE:STR]="),
            {QStringLiteral("SELECT ID_RE, DESCRICAO_RE"), QStringLiteral("FROM TABELA_IPC_REGIAO")});
    case 25:
        return entry(
            "Pesquisa Microregião - IPC", QStringLiteral("Microregião[DESCRICAO_MI:STR]="),
            {QStringLiteral("SELECT ID_MI, DESCRICAO_MI"), QStringLiteral("FROM TABELA_IPC_MICROREGIAO")});
    case 26:
        return entry(
            "Pesquisa Mesoregião - IPC", QStringLiteral("Mesoregião[DESCRICAO_ME:STR]="),
            {QStringLiteral("SELECT ID_ME, DESCRICAO_ME"), QStringLiteral("FROM TABELA_IPC_MESOREGIAO")});
    case 27:
        return entry(
            "Pesquisa Ajustes - C197",
            QStringLiteral("Código Ajuste[COD_AJ:STR]=Descrição Ajuste[DESCR_COMPL_AJ:STR]="),
            {QStringLiteral("SELECT COD_AJ, DESCR_COMPL_AJ"), QStringLiteral("FROM SPED_EFD_TAB_AJUSTE")});
    case 28:
        return entry("Pesquisa Pictograma", QStringLiteral("Id[ID_PI:INT]=Descrição[DESCRICAO_PI:STR]="),
                     {QStringLiteral("SELECT P.ID_PI, P.DESCRICAO_PI"), QStringLiteral("FROM PICTOGRAMA P")});
    case 29:
        return entry("Pesquisa Motorista", QStringLiteral("Nome[NOME_MT:STR]=Id[ID_MT:INT]="),
                     {QStringLiteral("SELECT M.ID_MT, M.NOME_MT"), QStringLiteral("FROM MOTORISTA M")});
    case 30:
        return entry(
            "Pesquisa Ativ. Econ. Cont. Prev.",
            QStringLiteral("Código[CODIGO_AE:STR]=Descrição[DESC_AE:STR]="),
            {QStringLiteral("SELECT M.CODIGO_AE, M.DESC_AE"), QStringLiteral("FROM ATIV_ECON_CONTPREV M")});
    case 31:
        return entry("Pesquisa País", QStringLiteral("Código[COD_PA:STR]=Nome[NOME_PA:STR]="),
                     {QStringLiteral("SELECT COD_PA, NOME_PA"), QStringLiteral("FROM PAIS")});
    case 32:
        return entry("Pesquisa Origem Pedido de Venda",
                     QStringLiteral("Código[COD_OR:STR]=Descrição[DESC_OR:STR]="),
                     {QStringLiteral("SELECT COD_OR, DESC_OR"), QStringLiteral("FROM PEDVENDA_ORIGEM")});
    case 33:
        return entry("Pesquisa Integrador Ecommerce", QStringLiteral("Id[ID_IN:INT]=Descrição[DESC_IN:STR]="),
                     {QStringLiteral("SELECT I.ID_IN, I.DESC_IN"), QStringLiteral("FROM E_INTEGRACAO I")});
    case 34:
        return entry("Pesquisa Equipamento Produção", QStringLiteral("Id[ID_EP:INT]=Descrição[DESC_EP:STR]="),
                     {QStringLiteral("SELECT ID_EP, DESC_EP"), QStringLiteral("FROM EQUIPAMENTO_PROD")});
    case 35:
        return entry(
            "Pesquisa Parâmetros de Faturamento em Lote",
            QStringLiteral("Código[ID_LP:INT]=Descrição[DESCRICAO_LP:STR]="),
            {QStringLiteral("SELECT ID_LP, DESCRICAO_LP"), QStringLiteral("FROM NOTASAI_LOTE_PARAMETROS")});
    case 36:
        return entry("Pesquisa Série de Faturamento das Filiais",
                     QStringLiteral("Código[ID_FF:INT]=Descrição[DESCRICAO_FF:STR]=Filial[FILIAL_FF:INT]="
                                    "Série Fiscal[SERIE_FISCAL_FF:STR]=Série Acesso[SERIE_NS_FF:STR]="),
                     {QStringLiteral("SELECT ID_FF, DESCRICAO_FF, FILIAL_FF, SERIE_FISCAL_FF, SERIE_NS_FF"),
                      QStringLiteral("FROM FILIAL_SERIE_FAT")});
    case 37:
        return entry("Pesquisa Tipo Docto Título",
                     QStringLiteral("Código[COD_TP:STR]=Descrição[DESC_TP:STR]="),
                     {QStringLiteral("SELECT COD_TP, DESC_TP"), QStringLiteral("FROM TIPO_TITULO_CRED")});
    case 38:
        return entry("Pesquisa Defeitos", QStringLiteral("Código[COD_DE:STR]=Descrição[DESC_DE:STR]="),
                     {QStringLiteral("SELECT COD_DE, DESC_DE"), QStringLiteral("FROM DEFEITOS")});
    // Same statement as case 7, limited to rows with as_cc = 'A'.
    case 39:
        return entry("Pesquisa por Conta Contabil Analitica", kLedgerFields,
                     {QStringLiteral("select COD_CC, DESC_CC"), QStringLiteral("from contacontabil"),
                      QStringLiteral("where as_cc = 'A'")},
                     {kLedgerAccounts});
    case 40:
        return entry(
            "Pesquisa Perfil do Integrador", QStringLiteral("Código[ID_PI:INT]=Descrição[DESCRICAO_PI:STR]="),
            {QStringLiteral("SELECT ID_PI, DESCRICAO_PI"), QStringLiteral("FROM E_PERFIL_INTEGRACAO")});
    case 41:
        return entry(
            "Pesquisa Carteira",
            QStringLiteral("Código[CODIGO_CA:STR]=Banco[BANCO_CA:STR]=Descrição[DESCRICAO_CA:STR]="),
            {QStringLiteral("SELECT CODIGO_CA, BANCO_CA, DESCRICAO_CA"), QStringLiteral("FROM CARTEIRA")});
    // 42 is the highest number with a case; every larger number falls to the default.
    case 42:
        return entry("Pesquisa Funcionários", QStringLiteral("Código[CODIGO_FU:STR]=Nome[NOME_FU:STR]="),
                     {QStringLiteral("SELECT CODIGO_FU, NOME_FU"), QStringLiteral("FROM FUNCIONARIO")});
    default: // 5 is empty; anything else is outside the catalogue
        return std::nullopt;
    }
}

} // namespace Search
