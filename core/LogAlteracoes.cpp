/*
 * Turns a client dataset's pending changes into calls to the log writer. GravarLogAlteracoes
 * copies the dataset's delta into a local change set and resolves the table's key fields into
 * m_keyFields once per call. It then resets the slot list to one free slot and calls logRow for
 * each row. logRow picks a log form by table name and update status. Unmodified rows go to
 * compareFields, which also consumes the following changed image, and m_slots carries each field's
 * name and texts between the two halves of that comparison.
 */
#include "core/LogAlteracoes.h"

#include "db/ClientDataSet.h"
#include "db/DisplayFormat.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"

#include <QHash>

namespace {

// The key fields of the ERP's tables, in the order their values make the
// key. Some lists hold columns outside the primary key (values, dates):
// they are part of the logged key all the same.
const struct {
    // Upper-case table name; KeyFieldsOf upper-cases the name it looks up to match it.
    const char* table;
    // Comma-separated with no blanks; the names are split at each comma as written, and their
    // order is the order of the values in the logged key.
    const char* fields;
} kKeyFields[] = {
    {"MPRIMA_COTACAO", "ID_MC,FORNEC_MC,MPRIMA_MC,COR_MC,VALOR_MC,TIPO_COTACAO_MC,DATA_MC,VALOR_INICIAL_MC"},
    {"PEDVENDA", "NUM_PV"},
    {"FICHATEC_PRINC", "CODIGO_FP,TIPO_FP"},
    {"ITENSPV", "PEDIDO_IT,ITEM_IT"},
    {"FUNCIONARIO_OPERACAO", "ID_FUNC_FO,OPERACAO_FO"},
    {"CERTIFICACAO_PRODUCAO", "CLITERC_CP,COD_CLITERC_CP,COD_CERTIF_PRODUCAO_CP"},
    {"LOTE_RECRIA", "ID_LR"},
    {"ITENSPVGRADE", "PEDIDO_IT,ITEM_IT,TAM_IT,QTPED_IT"},
    {"ITENSPV_PAD_PERSONAL", "PEDIDO_IP,ITEM_PED_IP,IDENTIF_IP"},
    {"COTAREPRES", "COD_CT"},
    {"ITENSPV_EMBALAGEM", "PEDIDO_IT,ITEM_IT,ORDEM_IT"},
    {"TABELA", "NUM_TA,COD_TA"},
    {"PRODUTO_KIT", "ID_KT,ID_PRODUTO_KT,ID_PADRONIZ_KT"},
    {"FICHATEC", "TIPO_FT,COD_FT,MPRIMA_FT,COR_FT,TAM_FT,IDENT_FT,CONSUMO_FT"},
    {"FICHATEC_PROD", "TIPO_FTP,COD_FTP,PROD_FTP"},
    {"DUPLICATAS", "NUM_DP,ORD_DP,FILIAL_DP,ID_DP"},
    {"PRAZOPAGTO", "ID_PP"},
    {"PRAZOPAGTO_PARC", "ID_PA"},
    {"TABELA_PRECOS", "ID_TP"},
    {"TABELA_PRECOS_PRODS", "ID_TABELA_PRECOS_TP,ID_TP"},
    {"TABELA_PRECOS_PRAZOS", "ID_TABELA_PRECOS_TP,ID_TP,ID_PRAZOPAGTO_TP"},
    {"TABELA_PRECOS_DESCTO", "ID_TABELA_PRECOS_TD,ID_TD"},
    {"TABELA_PRECOS_REPRES", "ID_TABELA_PRECOS_TR,ID_TR"},
    {"TABELA_PRECOS_CLIENTES", "ID_TABELA_PRECOS_TC,ID_TC"},
    {"TABELA_PRECOS_MPRIMAS", "ID_TABELA_PRECOS_TM,ID_TM"},
    {"TABELA_PRECOS_UFREG", "ID_TABELA_PRECOS_UR,ID_UR"},
    {"PEDVENDA_PARCELAS", "PEDVENDA_PP,VALOR_PARCELA_PP,VALOR_DESCTO_CONCEDIDO_PP,ID_PP"},
    {"PEDVENDA_PARCELAS_PED", "PEDVENDA_PP,DIAS_PP,ID_PP"},
    {"NOTAENT", "FILIAL_NE,FORNEC_NE,DOCTO_NE,SERIE_NE"},
    {"NOTASAI", "FILIAL_NS,DOCTO_NS,SERIE_NS"},
    {"ITENSNS", "FILIAL_SA,DOCTO_SA,SERIE_SA,ITEM_SA"},
    {"ENTRADAPROD", "FORNEC_EP,DOCTO_EP,SERIE_EP,FILIAL_EP,ITEM_EP,ORDEM_EP"},
    {"TITULO", "NUM_TI,ORD_TI,FILIAL_TI,FORNEC_TI,ID_TI"},
    {"CONTA", "COD_CO"},
    {"MPRIMA", "COD_MP"},
    {"MPRIMA_SUBPRODUTO", "ID_MS,MPRIMA_MS,MPRIMA_SUBPROD_MS,COR_MS,PERC_PERDA_MS"},
    {"MPRIMA_ATIVO_IMOB", "ID_MA,MPRIMA_MA"},
    {"ATIVO_IMOB_OPERACOES", "ID_AO,MPRIMA_AO"},
    {"PRODUTO", "COD_PR"},
    {"PRODUTO_FCI", "ID_PF,PROD_PF,PADRON_PF,TAM_PF"},
    {"PADRONIZ_PRODUTO_PERSONAL", "ID_PP,PROD_PP,PADRON_PP,IDENTIF_PP"},
    {"PADRONIZ_DEPENDENCIAS", "ID_PD,PROD_PD,IDENTIF_DEP_PD,IDENTIF_MASTER_PD"},
    {"PADRONIZ_PRODUTO", "PROD_PP,PADRONIZ_PP"},
    {"REPRESENTANTE", "COD_RE"},
    {"FORNECEDOR", "CODIGO"},
    {"PEDCOMPRA", "NUM_PC"},
    {"ITENSPEDCOMPRA", "NUM_PC,ITEM_IPC"},
    {"ITEMGRADECOMPRA", "NUM_PC,ITEM_IPC,ORDEM_IPCG"},
    {"PEDCOMPRA_TITULO", "NUMPED_PT,NUMTIT_PT,ORDTIT_PT,FILIALTIT_PT,FORNECTIT_PT"},
    {"CCUSTO", "NUMDUP_CC,FILIAL_CC,FORNEC_CC,CODCONTAB_CC"},
    {"FILIAL", "COD_FI"},
    {"CLIENTE", "COD_CL"},
    {"PARAM", "GRUPO_PA,PARAM_PA"},
    {"LANCTO", "CODLANCTO_LA,DOCTO_LA,FILIAL_LA,CONTA_LA,DEBCRED_LA"},
    {"CARGA_PED", "CARGA_CP,PEDIDO_CP"},
    {"ENDERCLI", "CODCLI_EN,TIPO_EN"},
    {"CHEQUES_REC", "NUM_CH,BANCO_CH,AGENCIA_CH,CONTA_CH"},
    {"NOTAENT_FRETE", "FILIAL_NE,FORNEC_NE,DOCTO_NE,SERIE_NE"},
    {"EXTERNO", "PROG_EX,FICHA_EX,SUBFICHA_EX,TP_SERV_EX"},
    {"PADRONIZ_PRODUTO_TAM_BLOQ", "PADRONIZ_TB,PROD_TB,TAM_TB"},
    {"PADRONIZ_TAM", "PROD_PT,PADRON_PT,IDENT_PT,TAM_PT"},
    {"PROGRAMACAO", "NUM_PO"},
    {"ITENSPV_EXTERNO", "ID_IE,PEDIDO_IE,ITEM_IE"},
    {"ITENSPV_EXTERNO_QTDE", "ID_IQ,ID_ITENSPV_EXTERNO_IQ"},
    {"PROGRAMACAO_EXTERNO", "ID_PE,PROG_PE,PROD_PE,PADRON_PE,TERCEIRIZADO_PE,TPSERV_PE"},
    {"PRODUCAO_SETOR", "PROG_PS,FICHA_PS,SUBFICHA_PS,SETOR_PS"},
    {"PRODUCAO_SETOR_OPERACAO", "PROG_SO,FICHA_SO,SUBFICHA_SO,SETOR_SO,OPERACAO_SO"},
    {"ENTRADAMP_ITEMGRADECOMPRA", "ID_EI,FILIAL_EMP_EI,FORNEC_EMP_EI,DOCTO_EMP_EI,SERIE_EMP_EI,ITEM_EMP_EI,"
                                  "ORDEM_EMP_EI,NUM_PC_EI,ITEM_IPC_EI,"
                                  "ORDEM_IPCG_EI"},
    {"PRODUTO_FORMA", "PROD_PF,TIPO_PF,ITEM_PF,ORDEM_PF,TAMANHO_PF"},
    {"PRODUTO_TAM_PESO", "PROD_TP,TAM_TP"},
    {"FORMA", "ID_FO"},
    {"SETOR", "COD_SE"},
    {"FORMA_ITEM", "ID_FI,ID_FORMA_FI,ITEM_FI,ORDEM_FI"},
    {"FORMA_PRODUTO", "FORMA_FP,PROD_FP,PADRONIZ_FP"},
    {"TITULO_NOTASAI", "ID_TN,ID_TITULO_TN,FILIAL_NS_TN,DOCTO_NS_TN,SERIE_NS_TN"},
    {"ENTRADAMP", "FILIAL_EMP,FORNEC_EMP,DOCTO_EMP,SERIE_EMP,ITEM_EMP,ORDEM_EMP"},
    {"FACA", "COD_FC"},
    {"DUPLIC_ABATIMENTO", "NUM_DA,ORD_DA,FILIAL_DA"},
    {"TABELA_IBPT", "ID_IB,CODIGO_IB"},
    {"FICHA_AUXILIAR", "PROD_FA,IDENT_FA,SETOR_FA"},
    {"COTA_PROG", "ID_CP"},
    {"PROD_ITEM_ESTOQUE", "ID_PI,PROD_PI,PADRON_PI,TAMANHO_PI"},
    {"COTA_PROG_ITEM", "ID_CI,ID_COTA_PROG_CI"},
    {"CCREPRES", "REPRES_CC,DATA_CC,DOCTO_CC,TIPO_CC"},
    {"PRECOSER", "TERCEIRIZADO_PS,PROD_PS,TP_SERV_PS"},
    {"MPRIMA_PRODUTO_ALTERACOES", "MPRIMA_MA,PROD_MA,DATA_INICIAL_MA"},
    {"ESTOQUEMP", "FILIAL_EP,MPRIMA_EP,COR_EP,TAMANHO_EP,MARCA_EP"},
    {"CFOP", "FILIAL_CF,CFOP_CF,DESC_OPERACAO_CF"},
    {"CHEQUE", "NUMERO_CH,CONTA_CH"},
    {"CCCLIENTE", "CLIENTE_CCC,DATA_CCC,TIPO_CCC,DOCTO_CCC"},
    {"META_VENDAS", "ID_MV,ANO_MV,MES_MV,REPRES_MV"},
    {"ACERTO_COMISSAO_PARCELAS", "ID_ACERTO_COMISSAO_AP,ORDEM_AP,TIPO_DOCTO_AP"},
    {"PADRONIZ_PRODUTO_CUSTOS", "ID_PC,PRODUTO_PC,PADRONIZ_PC"},
};

// Written in the field-name position of an insert or delete log row, and by the generic form also
// as both values.
const QString kInserido = QStringLiteral("INSERIDO");
const QString kExcluido = QStringLiteral("EXCLUIDO");

QString text(TClientDataSet& changes, const char* field) {
    return changes.FieldByName(QLatin1String(field)).AsString();
}

} // namespace

TLogAlteracoes::TLogAlteracoes(TSQLQuery& sqlCampoChavePrimaria, TGravarLog gravarLog)
    : m_sqlCampoChavePrimaria(sqlCampoChavePrimaria), m_gravarLog(std::move(gravarLog)) {}

// The hash is built on the first call and shared by every later call; value() gives an empty list
// for a name not in kKeyFields.
QStringList TLogAlteracoes::KeyFieldsOf(const QString& tabela) {
    static const QHash<QString, QStringList> byTable = [] {
        QHash<QString, QStringList> out;
        for (const auto& entry : kKeyFields)
            out.insert(QLatin1String(entry.table), QString::fromLatin1(entry.fields).split(QLatin1Char(',')));
        return out;
    }();
    return byTable.value(tabela.toUpper());
}

// Three sources are tried in turn, each only while lista is still empty: the fixed list, then one
// trimmed NOME_CAMPO per row of the primary-key query for NOME_TABELA, then the dataset's index
// fields. The list is appended to, so a caller passing a non-empty lista skips both fallbacks.
void TLogAlteracoes::CamposChaveLog(TClientDataSet& dataSet, QStringList& lista, const QString& tabela) {
    lista << KeyFieldsOf(tabela);
    if (lista.isEmpty()) {
        m_sqlCampoChavePrimaria.ParamByName(QStringLiteral("NOME_TABELA")).setAsString(tabela);
        for (m_sqlCampoChavePrimaria.Open(); !m_sqlCampoChavePrimaria.Eof(); m_sqlCampoChavePrimaria.Next())
            lista << m_sqlCampoChavePrimaria.FieldByName(QStringLiteral("NOME_CAMPO")).AsString().trimmed();
        // Closed after reading so the same query can be opened again for another table on a later
        // call.
        m_sqlCampoChavePrimaria.Close();
    }
    if (lista.isEmpty())
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            if (dataSet.Fields(i).IsIndexField())
                lista << dataSet.Fields(i).FieldName();
}

// Example: key fields PEDIDO_IT,ITEM_IT with values 15 and 2 give "15|2"; an empty key-field list
// gives empty text.
QString TLogAlteracoes::ChaveLog(TClientDataSet& changes, const QStringList& keyFields) {
    QStringList values;
    for (const QString& field : keyFields)
        values << changes.FieldByName(field).AsString();
    return values.join(QLatin1Char('|'));
}

void TLogAlteracoes::GravarLogAlteracoes(const QString& tabela, TClientDataSet& dataSet) {
    TClientDataSet changes;
    try {
        changes.SetData(dataSet.Delta());
    } catch (const Exception&) {
        return; // a change set that cannot be read has nothing to log
    }
    // Cleared first because CamposChaveLog only appends and runs its fallbacks only on an empty
    // list.
    m_keyFields.clear();
    CamposChaveLog(dataSet, m_keyFields, tabela);
    // One free slot per call; slotOf grows the list as a record's fields need more.
    m_slots.assign(1, {});
    for (changes.First(); !changes.Eof(); changes.Next())
        logRow(tabela, changes);
}

void TLogAlteracoes::logRow(const QString& tabela, TClientDataSet& changes) {
    const QString chave = ChaveLog(changes, m_keyFields);
    const TUpdateStatus status = changes.UpdateStatus();
    const QString upper = tabela.toUpper();
    const bool inserted = status == TUpdateStatus::usInserted;
    const bool deleted = status == TUpdateStatus::usDeleted;
    // Table names are compared upper-cased. For ITENSPV_EMBALAGEM inserts and deletes, the event
    // text goes where a field name usually goes, with NUMERACAO_IT as the old value and QTPARES_IT
    // as the new one.
    if (upper == QLatin1String("ITENSPV_EMBALAGEM") && (inserted || deleted)) {
        m_gravarLog(chave, tabela, inserted ? kInserido : kExcluido, text(changes, "NUMERACAO_IT"),
                    text(changes, "QTPARES_IT"));
    } else if (upper == QLatin1String("LANCTO") && (inserted || deleted)) {
        // The old value reads "Data: " with DATA_LA, then " - Valor: " with VALOR_LA formatted
        // with grouping and two decimals; the new value stays empty.
        const QString vrAnt =
            QStringLiteral("Data: ") + text(changes, "DATA_LA") + QStringLiteral(" - Valor: ") +
            DisplayFormat::FormatFloat(QStringLiteral("#,###,##0.00"),
                                       changes.FieldByName(QStringLiteral("VALOR_LA")).AsFloat());
        m_gravarLog(chave, tabela, inserted ? kInserido : kExcluido, vrAnt, QString());
    } else if (upper == QLatin1String("LANCTO") && status == TUpdateStatus::usUnmodified) {
        compareFields(text(changes, "CODLANCTO_LA"), tabela, changes); // an entry is known by its number
    } else if (upper == QLatin1String("FICHA_CORTE_ATU_SETOR") && (inserted || deleted)) {
        // Only the delete is logged for this table; an insert matches this branch, writes nothing
        // and never reaches the generic form.
        if (deleted) {
            const TClientField& saida = changes.FieldByName(QStringLiteral("DATA_SAIDA_FS"));
            // A null exit time gives an empty last part, so the joined text still has four parts,
            // e.g. "12|3|45|" with a trailing bar.
            const QString data =
                saida.IsNull()
                    ? QString()
                    : DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:mm"), saida.AsDateTime());
            m_gravarLog(chave, tabela, kExcluido,
                        QStringList{text(changes, "ID_FICHA_CORTE_FS"), text(changes, "SETOR_FS"),
                                    text(changes, "FUNCIONARIO_FS"), data}
                            .join(QLatin1Char('|')),
                        QString());
        }
    } else if (inserted || deleted) {
        const QString& what = inserted ? kInserido : kExcluido;
        // Generic insert or delete: the event text fills the field name and both values.
        m_gravarLog(chave, tabela, what, what, what);
    } else if (status == TUpdateStatus::usUnmodified) {
        // A row of any other status that reaches logRow writes nothing.
        compareFields(chave, tabela, changes);
    }
}

// The first slot that is free or holds the field, one more when none does.
TRegCamposLog& TLogAlteracoes::slotOf(const QString& campo) {
    // The loop always ends: once i reaches the size, a free slot is appended and taken. Growing
    // the vector can move the slots, so each caller uses the returned reference before its next
    // call.
    for (size_t i = 0;; ++i) {
        if (i == m_slots.size())
            m_slots.emplace_back();
        if (m_slots[i].Campo.isEmpty() || m_slots[i].Campo == campo)
            return m_slots[i];
    }
}

// A before-image row, then its changed image: one log row per field whose
// text changed. Leaves the change set on the changed image.
void TLogAlteracoes::compareFields(const QString& chave, const QString& tabela, TClientDataSet& changes) {
    // First half: each field of the before-image takes a slot in field order, with its old text
    // and Alterado reset.
    for (int i = 0; i < changes.FieldCount(); ++i) {
        const TClientField& field = changes.Fields(i);
        TRegCamposLog& slot = slotOf(field.FieldName());
        slot.Campo = field.FieldName();
        slot.Alterado = false;
        slot.VrAnt = field.AsString();
    }
    // Moves to the changed image; the caller's loop then steps past it with its own Next.
    changes.Next();
    if (!changes.Eof() && changes.UpdateStatus() == TUpdateStatus::usModified)
        for (int i = 0; i < changes.FieldCount(); ++i) {
            const TClientField& field = changes.Fields(i);
            // Only fields with an assigned new value are compared; the others keep Alterado false
            // from the first half.
            if (!field.NewValueAssigned())
                continue;
            TRegCamposLog& slot = slotOf(field.FieldName());
            slot.Alterado = false;
            // The comparison is by text, so a new value whose text equals the old one logs
            // nothing.
            if (field.AsString() != slot.VrAnt) {
                slot.VrAtu = field.AsString();
                slot.Alterado = true;
            }
        }
    // Log rows come out in slot order, which follows the field order of the before-image.
    for (const TRegCamposLog& slot : m_slots)
        if (slot.Alterado)
            m_gravarLog(chave, tabela, slot.Campo, slot.VrAnt, slot.VrAtu);
    // Freeing the names makes every slot reusable by the next record. Old and new texts stay, but
    // they are overwritten before a slot can be marked changed again.
    for (TRegCamposLog& slot : m_slots) {
        slot.Campo.clear();
        slot.Alterado = false;
    }
}
