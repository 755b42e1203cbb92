#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>

// The maker's file download list: fetches its enabled files from the file
// server one after another, each on a thread of its own, and tells the
// user-interface thread about progress, each file's outcome and the end.
//
// A file is written to a temporary file beside its destination and takes
// the old one's place only when the whole body of a 2xx reply came; a
// failed download leaves the previous file as it was and says why.

enum class TTipoDownload { tdSempreBaixar, tdBaixarInexistente };

struct TKxDownloadItem {
    QString Arquivo; // the file's name on the server
    QString Destino; // the destination folder; "%APP%" (any case) is the installation folder
    TTipoDownload Tipo = TTipoDownload::tdBaixarInexistente;
    bool Enabled = false;

    // "Novo arquivo" when the item names no file.
    QString Nome() const;
};

struct TResultadoDownload {
    QString arquivo;
    QString destino; // the local file
    bool baixado = false;
    bool ignorado = false; // not needed (already there, or no file or folder named)
    QString erro;
};

class TKxDownloadList : public QObject {
    Q_OBJECT
public:
    explicit TKxDownloadList(QObject* owner = nullptr);
    ~TKxDownloadList() override;

    QVector<TKxDownloadItem> Arquivos;
    // The address every Arquivo is appended to; empty: [Servicos] ServidorArquivos.
    QString UrlServidor;

    // Starts with the first enabled item; a list without one completes at once.
    void IniciarDownload();
    bool Baixando() const { return m_thread != nullptr; }
    // The index of the item being downloaded; -1 before the first.
    int ItemAtual() const { return m_atual; }
    // The outcome of every enabled item of the last run, in order.
    const QVector<TResultadoDownload>& Resultados() const { return m_resultados; }

    // Where an item's file goes: Destino with "%APP%" replaced, then the
    // file-name part of Arquivo.
    static QString CaminhoDestino(const TKxDownloadItem& item);

signals:
    void OnProgress(int item, qint64 maximo, qint64 posicao);
    void OnDownloadComplete();

private:
    void proximo();
    void concluido(const TResultadoDownload& resultado);

    int m_atual = -1;
    QString m_url;
    QPointer<QThread> m_thread;
    QVector<TResultadoDownload> m_resultados;
};
