#pragma once

#include "framework/UFMdiChild.h"
#include "services/mail/Cadastros.h"
#include "services/mail/Mensagem.h"

#include <QSet>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class TKxButton;
class TKxDesignPanel;
class TKxEdit;
class TKxPanelForm;
class TKxRadioGroup;

// "Enviar Email": one HTML message with an optional attachment, sent one
// copy per recipient over SMTP or through the desktop's mail client.
class TfrmEnviarEmailPadrao : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmEnviarEmailPadrao(QWidget* owner = nullptr);

    // The Ferramentas menu entry; called once at start-up.
    static void Registrar();
    static void Abrir(QWidget* mainWindow);

    // Adds one recipient (lower case, once); an address that is not a
    // single address is refused with a warning.
    void AdicionarEndereco(const QString& endereco, const QString& tipo);
    const Mail::TListaDestinatarios& Destinatarios() const { return m_destinatarios; }
    // The local images inserted through "Inserir Imagem".
    const QSet<QString>& ImagensInseridas() const { return m_imagens; }

    QTabWidget* pcPaginas;
    QWidget* tsEnviarPara;
    TKxButton* btCliente;
    TKxButton* btFornecedor;
    TKxButton* btRepresentante;
    TKxButton* btManual;
    QCheckBox* cbSelecionarTodos;
    QTableWidget* dbgDestinatarios;
    TKxButton* btRemover;
    QWidget* tsEmail;
    TKxEdit* edAssunto;
    QTextEdit* edMensagem;
    QFontComboBox* cbFonte;
    QComboBox* cbTamanho;
    QGroupBox* gbAnexo;
    TKxEdit* edAnexo;
    TKxButton* btEnviarEmail;
    TKxButton* btFechar;

    // The send dialog "Envio de Email".
    TKxDesignPanel* pnEnvio;
    TKxPanelForm* pfEnvio;
    TKxRadioGroup* rgFormaEnvio;
    QLineEdit* edSenha;
    QPlainTextEdit* mmLog;
    TKxButton* btEnviarEmails;
    TKxButton* btFecharEnvio;

protected:
    void FormShow() override;

private:
    void criarPaginaEnviarPara();
    void criarPaginaEmail();
    void criarEnvio();
    QWidget* criarFerramentas();
    QToolButton* ferramenta(const char* nome, const QString& texto, const QString& dica);
    void atualizarGrade();
    void adicionarTodos(Mail::TCadastro cadastro);

    void btClienteClick();
    void btFornecedorClick();
    void btRepresentanteClick();
    void btManualClick();
    void btRemoverClick();
    void btEnviarEmailClick();
    void btEnviarEmailsClick();

    void formatar(const QTextCharFormat& formato);
    void lista(bool numerada);
    void recuo(int passo);
    void inserirImagem();
    void inserirHiperlink();
    void escolherCor();
    void log(const QString& linha);

    Mail::TListaDestinatarios m_destinatarios;
    QSet<QString> m_imagens;
};
