#pragma once

#include <QObject>
#include <QStringList>

class TClientDataSet;
class TKxImageList;
class TSQLQuery;
class TSQLStoredProc;

// The ERP's shared data module, component name "DmGlobal". The screen that
// creates it attaches the main connection with ConnectDataModule. It holds
// the 64 standard button images (imPadrao) and writes the change log of
// client datasets through its GRAVALOG procedure.
class TDmGlobal : public QObject {
    Q_OBJECT
public:
    explicit TDmGlobal(QObject* owner = nullptr);

    // Logs the pending (not yet applied) changes of a dataset holding rows
    // of the table: callers post, log, then apply. A dataset without
    // readable changes logs nothing; a failing GRAVALOG raises.
    void GravarLogAlteracoes(const QString& tabela, TClientDataSet& dataSet);
    // The key fields of the table for the change log of the dataset.
    void CamposChaveLog(TClientDataSet& dataSet, QStringList& lista, const QString& tabela);
    // The key of the current row of a change set: the key fields' texts
    // joined by "|".
    QString ChaveLog(TClientDataSet& changes, const QStringList& keyFields) const;
    // Key, table, field, value before, value after: one row, each text cut
    // to its width, with the user and the server's time of the system context.
    void GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& vrAnt,
                   const QString& vrAtu);

    TKxImageList* imPadrao;
    TSQLStoredProc* stpGravarLog;
    TSQLQuery* sqlCampoChavePrimaria;
};
