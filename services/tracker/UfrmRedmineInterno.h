#pragma once

#include "framework/UFMdiChild.h"
#include "services/maker/MakerReplies.h"
#include "services/tracker/TicketWidgets.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TKxButton;
class TKxPanelForm;
struct TDialogArgs;

// "Enviar Tarefa Redmine": the maker's staff file a task in the tracker
// from the screen it concerns ("Criar Tarefa Redmine" of the caption menu),
// with their own key: [Tracker] ChavePessoal of Segredos.ini (else [REDMINE]
// KEY of Parametros.ini) or the one a log-in gives for as long as the form
// is open. Only users of the maker's list may use it.
class TfrmRedmineInterno : public TfMdiChild {
    Q_OBJECT
public:
    TfrmRedmineInterno(QWidget* owner, const TDialogArgs& args);
    ~TfrmRedmineInterno() override;

    static void Registrar();

    const QString& ApiKey() const { return m_apiKey; }
    qint64 UsuarioTracker() const { return m_usuarioTracker; }
    int Carregamentos() const { return m_carregamentos; }

    QComboBox* cbUsuario;
    QComboBox* cbProjeto;
    QComboBox* cbTipo;
    QComboBox* cbSituacao;
    QComboBox* cbPrioridade;
    QComboBox* cbAtribuido;
    QLineEdit* edCaminhoTela;
    QLineEdit* dbTitulo;
    QPlainTextEdit* dbDescricao;
    QLineEdit* edTicket;
    TGradeAnexos* anexos;
    TKxButton* btAddImgTxt;
    QCheckBox* cbImgTela;
    TKxButton* btAlterarUsuario;
    TKxButton* btAddTarefaRedmine;
    TKxButton* bitFechar;

    TKxPanelForm* pfLogin;
    QLineEdit* edUsuario;
    QLineEdit* edSenha;
    TKxButton* btLogar;
    TKxButton* btFecharLogin;

    TKxPanelForm* pfAddImgTxt;
    QListWidget* lbImagens;
    TKxButton* btSelecImgTxt;
    TKxButton* btFecharAddImgTxt;

    void btAddTarefaRedmineClick();
    void btAlterarUsuarioClick();
    void btLogarClick();
    void btAddImgTxtClick();
    void btSelecImgTxtClick();

protected:
    void FormShow() override;

private:
    void montarLogin();
    void montarImagens();
    void CarregarListas();
    void NovaTarefa();
    void setPronto(bool pronto);
    QString bancoDados() const;

    QString m_apiKey;
    qint64 m_usuarioTracker = 0;
    QVector<TUsuarioTracker> m_usuarios;
    QString m_imagemTela;
    QWidget* m_tela;
    int m_carregamentos = 0;
};
