#pragma once

#include "services/taxcodes/DownloadList.h"

#include <QObject>
#include <memory>

class TClientDataSet;
class TDataSetProvider;
class TGlobalChangeLog;
class TSQLQuery;

// How the module shows how far an update has gone; the screen hands over
// its overlay, the command line nothing.
class TProgressoTIPI {
public:
    virtual ~TProgressoTIPI() = default;
    virtual void Iniciar(const QString& mensagem, int total) = 0;
    virtual void Contagem(int contagem) = 0;
    virtual void Passo() = 0;
};

struct TResumoAtualizacao {
    QVector<TResultadoDownload> downloads;
    int codigosInseridos = 0;
    int unidadesAtualizadas = 0;
    QString erro; // an import that failed (and was rolled back whole)
};

// The TIPI/NCM table: sections, the items of a section, the download and
// import of the maker's files, new and deleted items.
class TdmTabelaTIPI : public QObject {
    Q_OBJECT
public:
    explicit TdmTabelaTIPI(QObject* owner = nullptr);
    ~TdmTabelaTIPI() override;

    // "tabela_tipi" in the installation folder.
    static QString Pasta();
    // The filter on the descriptions for what the user typed, quoted.
    static QString FiltroDescricao(const QString& texto);

    void AbrirSecoes();
    void AbrirSecao(const QString& secao);

    // Downloads the files, then imports the code list and the units and
    // reopens the sections; AtualizacaoConcluida says how it went. The
    // module keeps the progress display until then.
    void AtualizarTabelaNCM(std::unique_ptr<TProgressoTIPI> progresso);
    bool Atualizando() const { return m_progresso != nullptr || dwTabelaTipi->Baixando(); }

    // Each import runs in one transaction: all lines or none. A missing
    // file imports nothing.
    int ImportarListaNCM(TProgressoTIPI* progresso);
    int ImportarUnidades(TProgressoTIPI* progresso);

    // A new item under its section; false (after an alert) when refused.
    bool InserirNCM(const QString& codigo, const QString& descricao, const QString& unTrib);
    // Deletes the current item after the unit rule and the confirmation.
    void ExcluirNCM();

    TSQLQuery* sqlSecao;
    TDataSetProvider* dspSecao;
    TClientDataSet* cdsSecao;
    TSQLQuery* sqlTabTipi;
    TDataSetProvider* dspTabTipi;
    TClientDataSet* cdsTabTipi;
    TKxDownloadList* dwTabelaTipi;

signals:
    void AtualizacaoConcluida(const TResumoAtualizacao& resumo);

private:
    void downloadConcluido();
    void aplicarItens();

    TGlobalChangeLog* m_log;
    std::unique_ptr<TProgressoTIPI> m_progresso;
    int m_contagem = 0;
    bool m_gravando = false;
};
