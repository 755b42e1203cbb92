/*
 * Builds the "Consultar Ticket" window: a filter group over a result grid, plus three panel forms
 * for one ticket's data, a new message and its files. A search copies the filters, login and
 * company into a TFiltroTickets, has m_lista fetch the matching tickets and redraws the grid
 * through mostrarLista. Grid row i always shows m_lista.Tickets()[i], so TicketAtual,
 * mostrarTicket, the notes handler and the download all find the ticket through the current row.
 * Adding a message or a file goes through m_lista and then redraws the grid, keeping the same
 * ticket id selected.
 */
#include "services/tracker/UfrmPesqRedmine.h"

#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "framework/uPanelForm.h"
#include "services/tracker/TicketWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Used both as this window's object name and as the key Registrar files the factory under, so the
// two must stay the same string.
const QString kClasse = QStringLiteral("TfrmPesqRedmine");

// Every grid here is read-only with whole-row single selection and no row numbers; it starts with
// zero rows, and callers set the row count before filling it.
QTableWidget* grade(QWidget* parent, const char* nome, const QStringList& colunas) {
    auto* g = new QTableWidget(0, colunas.size(), parent);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QLineEdit* leitura(QWidget* parent, const char* nome) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

// The panel form is only configured here; its contents are attached later by the caller through
// SetPanel.
TKxPanelForm* painel(QObject* owner, const char* nome, const QString& titulo) {
    auto* pf = new TKxPanelForm(owner);
    pf->setObjectName(QLatin1String(nome));
    pf->FormConfig().Caption = titulo;
    pf->FormConfig().Position = TPosition::poScreenCenter;
    return pf;
}

// An invalid date (for example one the tracker did not send) shows as an empty cell instead of
// text.
QString dataTexto(const QDateTime& quando) {
    return quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Four status ids get a fixed background: 6 gives (251,197,187) and 3 gives (185,255,183). Any
// other id, such as 1, returns a default QColor, which is invalid, so mostrarLista leaves that row
// in the grid's own colors.
QColor TfrmPesqRedmine::CorStatus(qint64 status) {
    switch (status) {
    case 6:
        return QColor(251, 197, 187);
    case 5:
        return QColor(225, 225, 225);
    case 7:
        return QColor(255, 255, 196);
    case 3:
        return QColor(185, 255, 183);
    default:
        return {};
    }
}

TfrmPesqRedmine::TfrmPesqRedmine(QWidget* owner, const TDialogArgs& args)
    : TfMdiChild(owner), m_login(args.usuario), m_codEmpresa(args.codEmpresa) {
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral("Consultar Ticket"));
    resize(860, 560);

    auto* gbFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    ceIdRedmine = new QLineEdit(gbFiltros);
    ceIdRedmine->setObjectName(QStringLiteral("ceIdRedmine"));
    // At most nine digits, so the value btPesqClick reads with toLongLong always fits; an empty
    // field reads as 0.
    ceIdRedmine->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ceIdRedmine));
    cbTipoTexto = new QComboBox(gbFiltros);
    cbTipoTexto->setObjectName(QStringLiteral("cbTipoTexto"));
    // The order matters: btPesqClick treats index 1 as a search in the description and any other
    // index as a search in the subject.
    cbTipoTexto->addItems({QStringLiteral("Assunto"), QStringLiteral("Descrição")});
    edTexto = new QLineEdit(gbFiltros);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edDataInicial = new QLineEdit(gbFiltros);
    edDataInicial->setObjectName(QStringLiteral("edDataInicial"));
    // With this mask, a field left blank or half typed does not match "dd/MM/yyyy", so data()
    // returns an invalid QDate for it.
    edDataInicial->setInputMask(QStringLiteral("99/99/9999;_"));
    edDataFinal = new QLineEdit(gbFiltros);
    edDataFinal->setObjectName(QStringLiteral("edDataFinal"));
    edDataFinal->setInputMask(QStringLiteral("99/99/9999;_"));
    cbSituacao = new QComboBox(gbFiltros);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    // Only the text of each pair becomes an item; btPesqClick sends that text as the situation
    // filter, and FormShow picks "Todas" by the same text.
    for (const auto& s : SituacoesTicket())
        cbSituacao->addItem(s.first);
    btPesq = NewStandardButton(gbFiltros, "btPesq", QStringLiteral("Pesquisar"), QStringLiteral("PESQUISAR"));
    auto* lf = new QGridLayout(gbFiltros);
    lf->addWidget(new QLabel(QStringLiteral("Ticket"), gbFiltros), 0, 0);
    lf->addWidget(ceIdRedmine, 1, 0);
    lf->addWidget(cbTipoTexto, 0, 1);
    lf->addWidget(edTexto, 1, 1);
    lf->addWidget(new QLabel(QStringLiteral("Data Criação Inicial"), gbFiltros), 0, 2);
    lf->addWidget(edDataInicial, 1, 2);
    lf->addWidget(new QLabel(QStringLiteral("Final"), gbFiltros), 0, 3);
    lf->addWidget(edDataFinal, 1, 3);
    lf->addWidget(new QLabel(QStringLiteral("Situação"), gbFiltros), 0, 4);
    lf->addWidget(cbSituacao, 1, 4);
    lf->addWidget(btPesq, 1, 5);
    lf->setColumnStretch(1, 1);

    // These six headers follow the order of the values list in mostrarLista; the two must change
    // together.
    dbgRedmine = grade(this, "dbgRedmine",
                       {QStringLiteral("Ticket"), QStringLiteral("Assunto"), QStringLiteral("Status"),
                        QStringLiteral("Data Criação"), QStringLiteral("Data Atualização"),
                        QStringLiteral("Sistema")});
    dbgRedmine->setColumnWidth(1, 330);
    btAbrirDadosRedmine = NewStandardButton(this, "btAbrirDadosRedmine", QStringLiteral("Abrir Dados Ticket"),
                                            QStringLiteral("ABRIR"));
    bitFechar = NewStandardButton(this, "bitFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbFiltros);
    layout->addWidget(dbgRedmine, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btAbrirDadosRedmine);
    rodape->addWidget(bitFechar);
    layout->addLayout(rodape);

    // The panels are built once, here, and reused every time they are opened; their widgets are
    // only filled by mostrarTicket and the panels' show handlers.
    montarDados();
    montarNotas();
    montarAnexos();
    connect(btPesq, &QPushButton::clicked, this, &TfrmPesqRedmine::btPesqClick);
    connect(ceIdRedmine, &QLineEdit::returnPressed, this, &TfrmPesqRedmine::btPesqClick);
    // The row and column of the double-click are dropped, and the slot works on the current row,
    // which the click has already moved.
    connect(dbgRedmine, &QTableWidget::cellDoubleClicked, this, &TfrmPesqRedmine::btAbrirDadosRedmineClick);
    connect(btAbrirDadosRedmine, &QPushButton::clicked, this, &TfrmPesqRedmine::btAbrirDadosRedmineClick);
    connect(bitFechar, &QPushButton::clicked, this, &QDialog::close);
}

TfrmPesqRedmine::~TfrmPesqRedmine() = default;

void TfrmPesqRedmine::montarDados() {
    pfDadosTicket = painel(this, "pfDadosTicket", QStringLiteral("Dados Ticket"));
    auto* panel = new TKxDesignPanel;
    edTicketDados = leitura(panel, "edTicketDados");
    QFont negrito = edTicketDados->font();
    negrito.setBold(true);
    edTicketDados->setFont(negrito);
    edStatusDados = leitura(panel, "edStatusDados");
    edAssuntoDados = leitura(panel, "edAssuntoDados");
    mmDescricaoDados = new QPlainTextEdit(panel);
    mmDescricaoDados->setObjectName(QStringLiteral("mmDescricaoDados"));
    mmDescricaoDados->setReadOnly(true);
    auto* gbNotas = new QGroupBox(QStringLiteral(" Mensagens / Observações "), panel);
    dbgNotas = grade(gbNotas, "dbgNotas", {QStringLiteral("Usuário"), QStringLiteral("Data Criação")});
    mmNota = new QPlainTextEdit(gbNotas);
    mmNota->setObjectName(QStringLiteral("mmNota"));
    mmNota->setReadOnly(true);
    btAddNotas = NewStandardButton(gbNotas, "btAddNotas", QStringLiteral("Adicionar Mensagem / Observação"),
                                   QStringLiteral("ADD_GRID"));
    auto* ln = new QGridLayout(gbNotas);
    ln->addWidget(dbgNotas, 0, 0);
    ln->addWidget(mmNota, 0, 1);
    ln->addWidget(btAddNotas, 1, 0, 1, 2);
    btAnexos = NewStandardButton(panel, "btAnexos", QStringLiteral("Anexos"), QStringLiteral("ANEXO"));
    auto* btFechar =
        NewStandardButton(panel, "btFecharDados", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Ticket"), edTicketDados);
    form->addRow(QStringLiteral("Status"), edStatusDados);
    form->addRow(QStringLiteral("Assunto"), edAssuntoDados);
    form->addRow(QStringLiteral("Descrição"), mmDescricaoDados);
    form->addRow(gbNotas);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btAnexos);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    form->addRow(botoes);
    panel->resize(700, 560);
    pfDadosTicket->SetPanel(panel);
    // The lambda takes only the new current row. It finds the open ticket through the main grid's
    // current row and shows the message at the same index, because mostrarTicket writes note rows
    // in the order of t.notas. No ticket, or a row outside the notes, clears the text.
    connect(dbgNotas, &QTableWidget::currentCellChanged, this, [this](int linha) {
        const int i = m_lista.Indice(TicketAtual());
        mmNota->setPlainText(i >= 0 && linha >= 0 && linha < m_lista.Tickets()[i].notas.size()
                                 ? m_lista.Tickets()[i].notas[linha].texto
                                 : QString());
    });
    // pfAddNotas and pfAnexos are only built after this method, but the lambdas read them at click
    // time, when the constructor has finished.
    connect(btAddNotas, &QPushButton::clicked, this, [this] { pfAddNotas->ShowModal(); });
    connect(btAnexos, &QPushButton::clicked, this, [this] { pfAnexos->ShowModal(); });
    connect(btFechar, &QPushButton::clicked, pfDadosTicket->Form(), &QDialog::reject);
}

void TfrmPesqRedmine::montarNotas() {
    pfAddNotas = painel(this, "pfAddNotas", QStringLiteral("Adicionar Notas"));
    auto* panel = new TKxDesignPanel;
    mmAddNota = new QPlainTextEdit(panel);
    mmAddNota->setObjectName(QStringLiteral("mmAddNota"));
    btGravarNota =
        NewStandardButton(panel, "btGravarNota", QStringLiteral("Gravar Nota"), QStringLiteral("GRAVAR"));
    auto* btFechar =
        NewStandardButton(panel, "btFecharNotas", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(mmAddNota);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btGravarNota);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    panel->resize(480, 260);
    pfAddNotas->SetPanel(panel);
    // Runs each time the panel opens, so a message saved earlier is not shown again. A failed save
    // leaves the panel open, so its text stays.
    pfAddNotas->Handlers().OnShow = [this] {
        mmAddNota->clear();
        mmAddNota->setFocus();
    };
    connect(btGravarNota, &QPushButton::clicked, this, &TfrmPesqRedmine::btGravarNotaClick);
    connect(btFechar, &QPushButton::clicked, pfAddNotas->Form(), &QDialog::reject);
}

void TfrmPesqRedmine::montarAnexos() {
    pfAnexos = painel(this, "pfAnexos", QStringLiteral("Anexos"));
    auto* panel = new TKxDesignPanel;
    auto* gb = new QGroupBox(QStringLiteral(" Anexos "), panel);
    dbgAnexos = grade(gb, "dbgAnexos", {QStringLiteral("Nome Arquivo")});
    (new QVBoxLayout(gb))->addWidget(dbgAnexos);
    btAddAnexo = NewStandardButton(panel, "btAddAnexo", QStringLiteral("Adicionar Arquivo"),
                                   QStringLiteral("ADD_GRID"));
    btBaixarAnexo = NewStandardButton(panel, "btBaixarAnexo", QStringLiteral("Download Arquivo"),
                                      QStringLiteral("DOWNLOAD"));
    auto* btFechar =
        NewStandardButton(panel, "btFecharAnexos", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(gb);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btAddAnexo);
    botoes->addWidget(btBaixarAnexo);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    panel->resize(420, 300);
    pfAnexos->SetPanel(panel);
    connect(btAddAnexo, &QPushButton::clicked, this, &TfrmPesqRedmine::btAddAnexoClick);
    connect(btBaixarAnexo, &QPushButton::clicked, this, &TfrmPesqRedmine::btBaixarAnexoClick);
    connect(btFechar, &QPushButton::clicked, pfAnexos->Form(), &QDialog::reject);
}

void TfrmPesqRedmine::Registrar() {
    DialogRegistry::Register(kClasse, [](QWidget* owner, const TDialogArgs& args) -> TfMdiChild* {
        return new TfrmPesqRedmine(owner, args);
    });
}

// Runs after the base class show; if the situation list has no "Todas" item, the selection is left
// as it was.
void TfrmPesqRedmine::FormShow() {
    TfMdiChild::FormShow();
    cbSituacao->setCurrentText(QStringLiteral("Todas"));
}

QDate TfrmPesqRedmine::data(const QLineEdit* editor) const {
    return QDate::fromString(editor->text(), QStringLiteral("dd/MM/yyyy"));
}

// Returns 0 when no row is current or the row is past the end of m_lista, for example while the
// grid and the list are out of step.
qint64 TfrmPesqRedmine::TicketAtual() const {
    const int linha = dbgRedmine->currentRow();
    return linha >= 0 && linha < m_lista.Tickets().size() ? m_lista.Tickets()[linha].id : 0;
}

// Rebuilds every row from m_lista and then selects the row of the ticket with id posicionar. An id
// not found, such as 0 after a search, selects the first row; an empty list selects nothing.
// Example: after a message is added to the ticket at index 4, row 4 is selected again.
void TfrmPesqRedmine::mostrarLista(qint64 posicionar) {
    const QVector<TTicket>& tickets = m_lista.Tickets();
    dbgRedmine->setRowCount(tickets.size());
    for (int i = 0; i < tickets.size(); ++i) {
        const TTicket& t = tickets[i];
        const QStringList valores = {
            QString::number(t.id),    t.titulo,   t.status.nome, dataTexto(t.criacao),
            dataTexto(t.atualizacao), t.cfSistema};
        const QColor cor = CorStatus(t.status.id);
        // Each cell gets its own item; a colored row also gets black text so it stays readable on
        // the light backgrounds.
        for (int c = 0; c < valores.size(); ++c) {
            auto* item = new QTableWidgetItem(valores[c]);
            if (cor.isValid()) {
                item->setBackground(cor);
                item->setForeground(Qt::black);
            }
            dbgRedmine->setItem(i, c, item);
        }
    }
    // A selected cell: white on blue, whatever the status.
    dbgRedmine->setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background: rgb(0, 128, 255); color: white; }"));
    const int linha = m_lista.Indice(posicionar);
    if (!tickets.isEmpty())
        dbgRedmine->selectRow(linha >= 0 ? linha : 0);
}

// The filters are read before the button is turned off. An empty ticket field sends 0, and an
// unreadable date sends an invalid QDate.
void TfrmPesqRedmine::btPesqClick() {
    TFiltroTickets filtro;
    filtro.codEmpresa = m_codEmpresa;
    filtro.login = m_login;
    filtro.ticket = ceIdRedmine->text().toLongLong();
    filtro.porDescricao = cbTipoTexto->currentIndex() == 1;
    filtro.texto = edTexto->text();
    filtro.inicial = data(edDataInicial);
    filtro.final = data(edDataFinal);
    filtro.situacao = cbSituacao->currentText();
    btPesq->setEnabled(false);
    ExecutarAcao([&] {
        TTrackerClient tracker = TTrackerClient::DaInstalacao();
        try {
            // If the search throws, the grid is still redrawn from whatever m_lista then holds
            // before the error goes on, so grid rows and list indexes stay matched.
            m_lista.Pesquisar(tracker, filtro);
        } catch (...) {
            mostrarLista(0);
            throw;
        }
        mostrarLista(0);
    });
    btPesq->setEnabled(true);
}

// With no current ticket it returns at once and the panel keeps what it showed before. Otherwise
// it fills every field and both grids, and selects the first message and the first file when there
// are any.
void TfrmPesqRedmine::mostrarTicket() {
    const int i = m_lista.Indice(TicketAtual());
    if (i < 0)
        return;
    const TTicket& t = m_lista.Tickets()[i];
    edTicketDados->setText(QString::number(t.id));
    edStatusDados->setText(t.status.nome);
    edAssuntoDados->setText(t.titulo);
    mmDescricaoDados->setPlainText(t.descricao);
    dbgNotas->setRowCount(t.notas.size());
    for (int n = 0; n < t.notas.size(); ++n) {
        dbgNotas->setItem(n, 0, new QTableWidgetItem(t.notas[n].usuarioNome));
        dbgNotas->setItem(n, 1, new QTableWidgetItem(dataTexto(t.notas[n].criacao)));
    }
    dbgAnexos->setRowCount(t.anexos.size());
    for (int a = 0; a < t.anexos.size(); ++a)
        dbgAnexos->setItem(a, 0, new QTableWidgetItem(t.anexos[a].nome));
    if (!t.notas.isEmpty())
        dbgNotas->selectRow(0);
    if (!t.anexos.isEmpty())
        dbgAnexos->selectRow(0);
}

// An empty list opens nothing; otherwise the panel is filled first so it never opens with another
// ticket's data.
void TfrmPesqRedmine::btAbrirDadosRedmineClick() {
    if (m_lista.Tickets().isEmpty())
        return;
    mostrarTicket();
    pfDadosTicket->ShowModal();
}

// The id is taken before the call because mostrarLista rebuilds the grid. An EAvisoTicket goes on
// with no redraw. Any other error redraws the list on the same ticket and leaves the panel open.
// Success also refreshes the data panel and closes the message panel with accept.
void TfrmPesqRedmine::btGravarNotaClick() {
    const qint64 id = TicketAtual();
    ExecutarAcao([&] {
        TTrackerClient tracker = TTrackerClient::DaInstalacao();
        try {
            m_lista.AdicionarNota(tracker, id, mmAddNota->toPlainText());
        } catch (const EAvisoTicket&) {
            throw;
        } catch (...) {
            mostrarLista(id); // the panel stays open with its text
            throw;
        }
        mostrarLista(id);
        mostrarTicket();
        pfAddNotas->Form()->accept();
    });
}

// Nothing happens when no ticket is current (id 0) or when the file dialog is cancelled.
void TfrmPesqRedmine::btAddAnexoClick() {
    const qint64 id = TicketAtual();
    if (id == 0)
        return;
    const QString caminho = Dialogs::OpenFileName(QStringLiteral("Adicionar Arquivo"));
    if (caminho.isEmpty())
        return;
    ExecutarAcao([&] {
        TTrackerClient tracker = TTrackerClient::DaInstalacao();
        m_lista.AdicionarArquivo(tracker, id, caminho);
        mostrarLista(id);
        mostrarTicket();
    });
}

// The file row must fall inside the current ticket's list. The attachment is copied into a local
// before the save dialog opens, and its name is offered as the default file name.
void TfrmPesqRedmine::btBaixarAnexoClick() {
    const int i = m_lista.Indice(TicketAtual());
    const int linha = dbgAnexos->currentRow();
    if (i < 0 || linha < 0 || linha >= m_lista.Tickets()[i].anexos.size())
        return;
    const TAnexoTicket anexo = m_lista.Tickets()[i].anexos[linha];
    const QString destino = Dialogs::SaveFileName(QStringLiteral("Download Arquivo"), anexo.nome);
    if (destino.isEmpty())
        return;
    ExecutarAcao([&] { TTrackerClient::DaInstalacao().Baixar(anexo.url, destino); });
}
