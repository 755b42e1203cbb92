#pragma once

#include "db/ClientDataSet.h"
#include "services/reports/ReportDocument.h"
#include "services/reports/ReportStore.h"

#include <QObject>
#include <QPointer>
#include <optional>

class TdmFastReport;

// What the manager asks of its screens; the window's implementation shows
// the report dialogs, tests answer in code.
class TRelatorioUi {
public:
    virtual ~TRelatorioUi() = default;
    // The selection dialog over the list (which a save as new extends);
    // the chosen code, 0 to stop.
    virtual int Escolher(TdmFastReport& dm, QVector<TRelatorioListado>& lista) = 0;
    virtual void Visualizar(TdmFastReport& dm, TRelatorioGerado& relatorio) = 0;
    // Opens the designer on the loaded layout until the user leaves it.
    virtual void Projetar(TdmFastReport& dm) = 0;
    // 0 save, 1 new, 2 cancel.
    virtual int EscolherSalvar() = 0;
    // The new layout's description; nothing when the user gives up.
    virtual std::optional<QString> Descrever(const QString& atual, const QStringList& existentes) = 0;
};

// The report manager of a screen: lists the layouts stored for its key,
// runs the chosen one over the screen's data set, sorts that data by the
// layout's order (giving the screen its own order back afterwards), and
// saves what the designer changed.
class TdmFastReport : public QObject {
    Q_OBJECT
public:
    static const QString kConjuntoPrincipal; // "frxDBDataset1"

    explicit TdmFastReport(QObject* owner);
    ~TdmFastReport() override;

    void SetUi(TRelatorioUi* ui) { m_ui = ui; }
    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet) { m_dataSet = dataSet; }
    const QString& TituloRelatorio() const { return m_titulo; }
    void SetTituloRelatorio(const QString& titulo) { m_titulo = titulo; }
    const QString& Formulario() const { return m_formulario; }
    void SetFormulario(const QString& formulario) { m_formulario = formulario; }

    // Settings of CONFIG_RELATORIOS.
    const QString& NomeEmpresa() const { return m_nomeEmpresa; }
    bool EmailPadrao() const { return m_emailPadrao; }
    bool EmbutirFontesPdf() const { return m_embutirFontes; }

    // Choose, show, and back to the list until the user closes it.
    void Imprimir();
    // Shows the layout's preview over the data in its order.
    void Mostrar(int codigo);
    // Opens the layout in the designer.
    void Modificar(int codigo);
    // Whether this user may open the designer ("Alterar").
    bool PodeAlterarLeiaute() const;
    // Whether the order may be changed now (while designing, by an authorised user).
    bool PodeAlterarOrdem() const;

    // The loaded layout.
    int Codigo() const { return m_codigo; }
    const TLeiauteRelatorio& Leiaute() const { return *m_leiaute; }
    const QString& Descricao() const { return m_descricao; }
    // Loads a stored layout (and its base template); EReportError when it
    // does not exist or cannot be read.
    void Carregar(int codigo);
    // Loads a layout that is not stored, read from a file.
    void CarregarXml(const QByteArray& xml, const QString& nome);
    // Runs the loaded layout over the data set as it stands.
    std::unique_ptr<TRelatorioGerado> Gerar() const;
    // Runs it over other rows, with the same variables and functions.
    std::unique_ptr<TRelatorioGerado> Gerar(std::shared_ptr<const TReportTable> tabela) const;

    // The data sets the sort dialog offers, their fields and orders.
    QStringList ConjuntosOrdenaveis() const;
    QStringList Campos(const QString& conjunto) const;
    QString Ordem(const QString& conjunto) const;
    // Applies a new order to the data set (and keeps it for the save).
    void AlterarOrdem(const QString& conjunto, const QString& ordem);

    // The designer's save: asks how, writes the row; false when nothing was saved.
    bool Salvar(const QDomElement& conteudoDoDesigner);
    // Exports for the e-mail: Email/export.pdf and Email/export.html beside
    // the program. Answers the PDF's path.
    QString ExportarEmail(const TRelatorioGerado& relatorio) const;
    // Without EMAIL_PADRAO "S": the exports of ExportarEmail handed to the
    // desktop's mail program as a draft (HTML body, PDF attached) addressed
    // to the company's own sender address. Answers the error, or empty text.
    QString EntregarAoProgramaDeEmail(const QString& pdf) const;

private:
    void usarLeiaute(TLeiauteRelatorio leiaute);
    void preparar();
    void restaurar();
    TClientDataSet* conjunto(const QString& nome) const;

    TRelatorioUi* m_ui = nullptr;
    TReportStore m_store;
    QPointer<TClientDataSet> m_dataSet;
    QString m_titulo, m_formulario;
    QString m_nomeEmpresa, m_relatorioBase;
    bool m_emailPadrao = false, m_embutirFontes = false, m_autorizAlteracao = false;

    QVector<TRelatorioListado> m_lista;
    int m_codigo = 0;
    int m_padrao = 0;
    QString m_descricao;
    std::unique_ptr<TLeiauteRelatorio> m_leiaute;
    bool m_desenho = false;
    QString m_ordemInicial, m_ordemAtual;
    struct TConjuntoOrdenado {
        int id = 0; // REPORTS_ORDENACAO row, 0 when not stored yet
        QString nome;
        QString ordem;
        QString indiceCampos, indiceNome; // to give back
    };
    QVector<TConjuntoOrdenado> m_conjuntos;
};
