#pragma once

#include "framework/UFMdiChild.h"
#include "services/tracker/TicketWidgets.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKxButton;
class TKxPanelForm;
struct TDialogArgs;

// "Cadastro de Ticket": the current user opens a support ticket in the
// maker's tracker for the installation's company ("Ticket" → "Criar" of the
// caption menu). The requester comes from the user's record in the access
// database; a new or changed e-mail is validated with a code the e-mail
// service sends before it is saved.
class TfrmCadRedmine : public TfMdiChild {
    Q_OBJECT
public:
    TfrmCadRedmine(QWidget* owner, const TDialogArgs& args);
    ~TfrmCadRedmine() override;

    static void Registrar();

    const QString& CaminhoImagemTela() const { return m_imagemTela; }
    qint64 UsuarioTracker() const { return m_usuarioTracker; }
    bool EmailValidado() const { return m_emailValidado; }

    QLineEdit* edNome;
    QLineEdit* edEmail;
    TKxButton* btAtuCadSolicitante;
    QLineEdit* dbTitulo;
    QPlainTextEdit* dbDescricao;
    TGradeAnexos* anexos;
    QCheckBox* cbEnviarImgTela;
    TKxButton* btAddTarefaRedmine;
    TKxButton* bitFechar;

    TKxPanelForm* pfDadosUsuario;
    QLineEdit* edNomeSolicitante;
    QLineEdit* edSobrenomeSolicitante;
    QLineEdit* edEmailSolicitante;
    TKxButton* btGravarDadosSolicitante;
    TKxButton* btFecharCadSolicitante;

    TKxPanelForm* pfValidarEmail;
    QLabel* lbEmailValidar;
    QLineEdit* edCodValidacaoEmail;
    TKxButton* btValidarEmail;
    TKxButton* btFecharValidarEmail;

    void btAddTarefaRedmineClick();
    void btAtuCadSolicitanteClick();
    void btGravarDadosSolicitanteClick();
    void btValidarEmailClick();

protected:
    void FormShow() override;

private:
    void montarDadosUsuario();
    void montarValidarEmail();
    void CarregarSolicitante();
    void NovaTarefa();
    void pfDadosUsuarioShow();
    void pfValidarEmailShow();
    void gravarSolicitante();
    void setPronto(bool pronto);

    QString m_login;
    QString m_codEmpresa;
    QString m_imagemTela;
    QString m_nome;
    QString m_email;
    bool m_emailValidado = false;
    qint64 m_usuarioTracker = 0;
    QWidget* m_tela;
};
