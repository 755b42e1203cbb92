#pragma once

#include "components/KxCustomEdit.h"
#include "db/IConnectable.h"
#include "db/SQLConnection.h" // QPointer needs the complete type
#include "search/KxConfigPesq.h"

#include <QPointer>
#include <memory>

class QAction;
class QLineEdit;
class TClientDataSet;
class TDBGrid;
class TfMdiChild;

// An edit with a search button for codes (a customer, a city, a general
// table entry). The button opens the dialog the registry gives for the
// editor's kind and copies the chosen row's key into the box: one code, or
// a comma-separated list picked by double clicks. The editor can show the
// typed code's description in another edit and check on leaving that the
// code exists. Alt+Down presses the button.
class TKxComboEditPesq : public TKxCustomEdit, public IConnectable {
    Q_OBJECT
public:
    explicit TKxComboEditPesq(QWidget* parent = nullptr);
    ~TKxComboEditPesq() override;

    TKxTabelaPesquisa Tabelas() const { return m_tabelas; }
    void SetTabelas(TKxTabelaPesquisa tabelas) { m_tabelas = tabelas; }
    TKxListaTabelas TabelasGerais() const { return m_tabelasGerais; }
    void SetTabelasGerais(TKxListaTabelas tabela);
    const QString& CodigoTabela() const { return m_codigoTabela; }
    void SetCodigoTabela(const QString& codigo);
    const QString& CodigoProdutos() const { return m_codigoProdutos; }
    void SetCodigoProdutos(const QString& produtos) { m_codigoProdutos = produtos; }
    bool PermitirApenasUmCodigo() const { return m_umCodigo; }
    void SetPermitirApenasUmCodigo(bool umCodigo) { m_umCodigo = umCodigo; }
    bool PermitirApenasNumeros() const { return m_apenasNumeros; }
    void SetPermitirApenasNumeros(bool apenasNumeros) { m_apenasNumeros = apenasNumeros; }
    TSQLConnection* SqlConnection() const { return m_connection; }
    void SetSQLConnection(TSQLConnection* connection) override { m_connection = connection; }
    // Another name of the same property.
    void SetDescricao_SqlConnection(TSQLConnection* connection) { m_connection = connection; }
    // The registry; the program's own until another is given.
    const TKxConfigPesq* ConfigPesquisa() const { return m_config; }
    void SetConfigPesquisa(const TKxConfigPesq* config) { m_config = config; }

    bool Descricao_Ativar() const { return m_descricaoAtivar; }
    void SetDescricao_Ativar(bool ativar) { m_descricaoAtivar = ativar; }
    QString Descricao_Tabela, Descricao_CampoPesquisa, Descricao_CampoRetorno;
    QLineEdit* Descricao_Edit() const { return m_descricaoEdit; }
    void SetDescricao_Edit(QLineEdit* edit) { m_descricaoEdit = edit; }
    bool Descricao_ValidarCodigo() const { return m_validarCodigo; }
    void SetDescricao_ValidarCodigo(bool validar) { m_validarCodigo = validar; }

    // The box's codes as an SQL list: '1', '22', 'A B'.
    QString CodigosEntreAspas() const;

    // What the search button does.
    void ButtonClick();
    QAction* Botao() const { return m_botao; }
    // The dialog of the last search, kept until the next one.
    TfMdiChild* Dialogo() const { return m_dialogo.get(); }

protected:
    // The data-aware twin differs in these.
    virtual bool DataAware() const { return false; }
    virtual bool ConsultaSuspensa() const { return false; }
    // The checks of where the description goes; false after an error box.
    virtual bool ConferirDestino() const;
    virtual void MostrarDescricao(const QString& descricao);

    void KeyDown(int& key, const QKeyEvent& event) override;
    void KeyPress(QChar& key) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tomarValor();
    void prepararDialogo(TfMdiChild& dialogo) const;
    void consultarDescricao();
    void validarCodigo();

    TKxTabelaPesquisa m_tabelas = tpCliente;
    TKxListaTabelas m_tabelasGerais = ltNenhumaTabela;
    QString m_codigoTabela;
    QString m_codigoProdutos;
    bool m_umCodigo = false;
    bool m_apenasNumeros = false;
    QPointer<TSQLConnection> m_connection;
    const TKxConfigPesq* m_config;
    bool m_descricaoAtivar = false;
    QPointer<QLineEdit> m_descricaoEdit;
    bool m_validarCodigo = false;

    QAction* m_botao;
    std::unique_ptr<TfMdiChild> m_dialogo;
    QPointer<TDBGrid> m_grade; // the dialog's grid while the dialog is shown
    QString m_campoChave;
    bool m_consultando = false; // the look-up itself sets the text
};
