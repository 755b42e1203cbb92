#pragma once

#include <QObject>
#include <QStringList>

class TChangeLogWriter;
class TClientDataSet;
class TSQLQuery;

// The change-log side of the ERP's global data module, free of widgets so
// that the headless station logs exactly as the screens do. The screen or
// engine that creates it attaches the main connection (ConnectDataModule).
class TGlobalChangeLog : public QObject {
    Q_OBJECT
public:
    explicit TGlobalChangeLog(QObject* owner = nullptr);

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
    // to its width, with the log's user and the server's time.
    void GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& vrAnt,
                   const QString& vrAtu);

    // The user written into the rows; empty (the default) means the system
    // context's current user. The station, where nobody logs in, names itself.
    void SetUsuario(const QString& usuario) { m_usuario = usuario; }

private:
    TChangeLogWriter* m_writer;
    TSQLQuery* sqlCampoChavePrimaria;
    QString m_usuario;
};
