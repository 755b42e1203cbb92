#pragma once

#include "framework/UFMdiChild.h"
#include "services/registry/CadastroSintegra.h"
#include "services/registry/ConsultaThread.h"

#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class TKxBackgroundPanel;
class TKxButton;
class TKxEdit;

namespace Net {
class THttpClient;
}

// A caption or current value of "Cadastro Atual": a click takes it over.
class TRotuloClicavel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The update of a customer's or supplier's address and tax data from the
// taxpayer registries, through the maker's paid consultation: the answer
// beside the current registration, the differing fields marked, current
// values taken over by a click, the result saved with its change log.
//
// The consultation runs on a thread of its own while a waiting box covers
// the form; its answer comes back through a queued signal, so a form closed
// meanwhile is never reached.
class TfrmAtualizarCadClienteSintegra : public TfMdiChild {
    Q_OBJECT
public:
    // Asks for the version-2 token and the balance; their errors are shown
    // and the form opens all the same.
    explicit TfrmAtualizarCadClienteSintegra(QWidget* owner = nullptr);
    ~TfrmAtualizarCadClienteSintegra() override;

    // The dialog registry's factory (by class name, for the generic search)
    // and the Ferramentas entry that opens a customer by code.
    static void Registrar();
    // Asks for a customer code and opens the form for it.
    static void AbrirCliente(QWidget* owner);

    void DefinirTipo(const QString& tipo);
    void DefinirCnpj(const QString& cnpj);
    void CarregarCadastro(const QString& codigo);

    int Saldo() const { return m_saldo; }
    bool Difere() const { return m_difere; }
    // The consultation running now, if any.
    QThread* ConsultaEmAndamento() const { return m_consulta; }

    TdmCadastroSintegra* dmCadastro;
    QWidget* pnPrincipal;
    QLabel* lbCnpj;
    QLabel* lbVocePossui;
    QLabel* lbSaldo;
    QLabel* lbCadastroAtual;
    QLabel* lbCadastroReceita;
    QComboBox* cbRegime;
    TRotuloClicavel* lbRTrib;
    TRotuloClicavel* lbAtualRTrib;
    QLabel* lbStatus;
    QLineEdit* edStatus;
    QWidget* pnBotoes;
    TKxButton* btPesquisar;
    TKxButton* btGravar;
    TKxButton* btFechar;

    // The row of a field: caption, current value and edit.
    TRotuloClicavel* Legenda(TCampoCadastro campo) const { return m_linhas[int(campo)].legenda; }
    TRotuloClicavel* ValorAtual(TCampoCadastro campo) const { return m_linhas[int(campo)].atual; }
    TKxEdit* Edit(TCampoCadastro campo) const { return m_linhas[int(campo)].edit; }

private:
    struct TLinha {
        TRotuloClicavel* legenda = nullptr;
        TRotuloClicavel* atual = nullptr;
        TKxEdit* edit = nullptr;
    };

    void criar();
    void lerTokenESaldo();
    void atualizarSaldo();
    void mostrarAtual();
    void btPesquisarClick();
    void btGravarClick();
    void ConsultaConcluida(const TResultadoConsulta& resultado);
    void Comparar();
    void compararCampo(TCampoCadastro campo);
    void compararRegime();
    void assumirAtual(TCampoCadastro campo);
    void assumirRegime();
    QString captionCaixa() const;

    TLinha m_linhas[kCamposCadastro];
    std::unique_ptr<Net::THttpClient> m_http;
    std::optional<TApiEmpresa> m_api;
    QString m_cnpj;
    QString m_token;
    int m_saldo = 0;
    bool m_difere = false;
    bool m_regimeEditavel = false;
    QPointer<TKxBackgroundPanel> m_fundo;
    QPointer<TConsultaThread> m_consulta;
};
