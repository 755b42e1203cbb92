#pragma once

#include "framework/UFMdiChild.h"
#include "services/tracker/Tickets.h"

#include <QColor>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TKxButton;
class TKxPanelForm;
struct TDialogArgs;

// "Consultar Ticket": the tickets this company's user opened with the
// ticket form ("Ticket" → "Consultar" of the caption menu), one ticket with
// its messages and files, a message or a file added to it, a file saved.
class TfrmPesqRedmine : public TfMdiChild {
    Q_OBJECT
public:
    TfrmPesqRedmine(QWidget* owner, const TDialogArgs& args);
    ~TfrmPesqRedmine() override;

    static void Registrar();

    const TListaTickets& Lista() const { return m_lista; }
    // The background of a row by its status; invalid: the grid's own.
    static QColor CorStatus(qint64 status);

    QLineEdit* ceIdRedmine;
    QComboBox* cbTipoTexto;
    QLineEdit* edTexto;
    QLineEdit* edDataInicial;
    QLineEdit* edDataFinal;
    QComboBox* cbSituacao;
    TKxButton* btPesq;
    QTableWidget* dbgRedmine;
    TKxButton* btAbrirDadosRedmine;
    TKxButton* bitFechar;

    TKxPanelForm* pfDadosTicket;
    QLineEdit* edTicketDados;
    QLineEdit* edStatusDados;
    QLineEdit* edAssuntoDados;
    QPlainTextEdit* mmDescricaoDados;
    QTableWidget* dbgNotas;
    QPlainTextEdit* mmNota;
    TKxButton* btAddNotas;
    TKxButton* btAnexos;

    TKxPanelForm* pfAddNotas;
    QPlainTextEdit* mmAddNota;
    TKxButton* btGravarNota;

    TKxPanelForm* pfAnexos;
    QTableWidget* dbgAnexos;
    TKxButton* btAddAnexo;
    TKxButton* btBaixarAnexo;

    void btPesqClick();
    void btAbrirDadosRedmineClick();
    void btGravarNotaClick();
    void btAddAnexoClick();
    void btBaixarAnexoClick();
    // The ticket of the current row; 0 when the list is empty.
    qint64 TicketAtual() const;

protected:
    void FormShow() override;

private:
    void montarDados();
    void montarNotas();
    void montarAnexos();
    void mostrarLista(qint64 posicionar);
    void mostrarTicket();
    QDate data(const QLineEdit* editor) const;

    QString m_login;
    QString m_codEmpresa;
    TListaTickets m_lista;
};
