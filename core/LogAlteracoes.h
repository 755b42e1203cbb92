#pragma once

#include <QStringList>
#include <functional>
#include <vector>

class TClientDataSet;
class TSQLQuery;

// One field of a logged record during the field comparison.
struct TRegCamposLog {
    QString Campo; // empty: a free slot
    QString VrAnt;
    QString VrAtu;
    bool Alterado = false;
};

// Starts with one slot and grows one slot at a time as fields need them.
using TListaCamposLog = std::vector<TRegCamposLog>;

// Turns the pending changes of a client dataset into change-log rows: one
// per changed field of a modified record, one per inserted or deleted
// record (with the special forms of ITENSPV_EMBALAGEM, LANCTO and
// FICHA_CORTE_ATU_SETOR). The rows go to the writer it is given, which
// stores them through GRAVALOG; the record's key comes from the fixed list
// of the ERP's tables, else from the table's primary key (the query it is
// given, parameter NOME_TABELA), else from the dataset's index fields.
class TLogAlteracoes {
public:
    using TGravarLog = std::function<void(const QString& chave, const QString& arq, const QString& campo,
                                          const QString& vrAnt, const QString& vrAtu)>;

    TLogAlteracoes(TSQLQuery& sqlCampoChavePrimaria, TGravarLog gravarLog);

    // The fixed key fields of a table (name in any letter case); empty for
    // a table not in the list.
    static QStringList KeyFieldsOf(const QString& tabela);

    void GravarLogAlteracoes(const QString& tabela, TClientDataSet& dataSet);
    void CamposChaveLog(TClientDataSet& dataSet, QStringList& lista, const QString& tabela);
    // The key of the current row of the change set: the key fields' texts
    // joined by "|" (an empty text keeps its place).
    static QString ChaveLog(TClientDataSet& changes, const QStringList& keyFields);

private:
    void logRow(const QString& tabela, TClientDataSet& changes);
    void compareFields(const QString& chave, const QString& tabela, TClientDataSet& changes);
    TRegCamposLog& slotOf(const QString& campo);

    TSQLQuery& m_sqlCampoChavePrimaria;
    TGravarLog m_gravarLog;
    QStringList m_keyFields;
    TListaCamposLog m_slots;
};
