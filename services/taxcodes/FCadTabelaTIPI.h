#pragma once

#include "framework/UFMdiChild.h"

class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TDBGrid;
class TKxButton;
class TKxDesignPanel;
class TKxEdit;
class TKxPanelForm;
class TdmTabelaTIPI;
struct TResumoAtualizacao;

// "Tabela TIPI - NCM": the sections and items of the tax-code table, new
// and deleted items, the update from the maker's file server. Shown as a
// dialog it is the tpNCM search: "Selecionar" hands back the chosen code.
class TfrmCadTabelaTIPI : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmCadTabelaTIPI(QWidget* owner = nullptr);
    ~TfrmCadTabelaTIPI() override;

    // The search registry and the Ferramentas menu; called once at start-up.
    static void Registrar();
    static void Abrir(QWidget* mainWindow);

    // The code chosen with "Selecionar"; empty until then.
    const QString& CodigoEscolhido() const { return m_codigoEscolhido; }
    bool ModoSelecao() const { return m_modoSelecao; }

    TdmTabelaTIPI* dmTabelaTIPI;
    QTabWidget* pcTabela;
    QWidget* tsSecoes;
    TDBGrid* dbgSecao;
    QPlainTextEdit* mmDescSecao;
    TKxEdit* edFiltroSecao;
    TKxEdit* edCodigo;
    TKxButton* btAbrirTabela;
    QWidget* tsTabela;
    TKxEdit* edSecaoCod;
    TKxEdit* edSecaoDesc;
    TKxEdit* edFiltroItem;
    TDBGrid* dbgTabTipi;
    QPlainTextEdit* mmDescItem;
    QWidget* pnBotoes;
    TKxButton* btSelecionar;
    TKxButton* btInserir;
    TKxButton* btExcluir;
    TKxButton* btAtualizar;
    TKxButton* btFechar;

    // The panel "Novo NCM".
    TKxDesignPanel* pnNovoNCM;
    TKxPanelForm* pfNovoNCM;
    TKxEdit* edNovaSecao;
    TKxEdit* edNovoCodigo;
    TKxEdit* edNovaDesc;
    TKxEdit* edNovaUn;
    TKxButton* btOK;
    TKxButton* btFecharNovo;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void criarSecoes();
    void criarTabela();
    void criarNovoNCM();
    void mostrarDescricoes();
    void ajustarColunas();

    void edFiltroSecaoChange();
    void edCodigoChange();
    void edFiltroItemChange();
    void btAbrirTabelaClick();
    void pcTabelaChange(int pagina);
    void btSelecionarClick();
    void btInserirClick();
    void btOKClick();
    void btExcluirClick();
    void btAtualizarClick();
    void atualizacaoConcluida(const TResumoAtualizacao& resumo);

    QString m_codigoEscolhido;
    bool m_modoSelecao = false;
    bool m_abrindo = false;
    bool m_editavel = false; // the rate column, outside selection mode
};
