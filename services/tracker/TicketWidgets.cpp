/*
 * Screen-side helpers shared by the ticket forms: a width-capped picture of the calling window,
 * the origin text for the description, a wrapper that turns thrown errors into dialogs, and
 * TGradeAnexos, a grid with add and remove buttons over its own TListaAnexos. The grid never edits
 * its rows; each change goes to the list first, and Atualizar then rebuilds the grid from it.
 */
#include "services/tracker/TicketWidgets.h"

#include "components/uKxButton.h"
#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/URotinas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

// tela may be null; a null or hidden window gives empty text and no picture is taken.
QString CapturarTela(QWidget* tela) {
    QWidget* janela = tela ? tela->window() : nullptr;
    if (!janela || !janela->isVisible())
        return {};
    const QString pasta = QDir(AppFolder::Path()).filePath(QStringLiteral("IMG_TELA"));
    if (!QDir().mkpath(pasta))
        return {};
    QPixmap imagem = janela->grab();
    // The height is scaled with integer arithmetic to keep the aspect ratio: 1800 × 1000 becomes
    // 900 × 500.
    if (imagem.width() > 900)
        imagem = imagem.scaled(900, imagem.height() * 900 / imagem.width(), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    const QString caminho = QDir(pasta).filePath(kNomeImagemTela);
    // A failed save also gives empty text, so callers only need to test the returned path.
    return imagem.save(caminho, "JPG", 80) ? caminho : QString();
}

TOrigemTela OrigemDe(QWidget* tela, const QString& caminhoTela) {
    TOrigemTela origem;
    origem.caminhoTela = QString(caminhoTela).remove(QLatin1Char('&'));
    origem.formulario = tela ? tela->objectName() : QString();
    const QString programa = QCoreApplication::applicationFilePath();
    QString versao;
    // VersaoArquivo can throw; the application's declared version is the fallback, so a failure to
    // read the file's version does not stop the origin from being built.
    try {
        versao = VersaoArquivo(programa, false);
    } catch (const Exception&) {
        versao = QCoreApplication::applicationVersion();
    }
    origem.versao = QFileInfo(programa).lastModified().toString(QStringLiteral("dd/MM/yyyy - HH:mm")) +
                    QStringLiteral(" - ") + versao;
    return origem;
}

// Only Exception and EAvisoTicket are caught; anything else reaches the caller. The alert clause
// comes first, so a failed check is shown as an alert even if EAvisoTicket also derives from
// Exception.
void ExecutarAcao(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const EAvisoTicket& e) {
        Dialogs::Alert(e.message());
    } catch (const Exception& e) {
        Dialogs::Error(e.message());
    }
}

TGradeAnexos::TGradeAnexos(QWidget* parent)
    : QWidget(parent)
    , grid(new QTableWidget(0, 2, this))
    , btAddAnexo(new TKxButton(this))
    , btExcluirAnexo(new TKxButton(this)) {
    grid->setObjectName(QStringLiteral("dbgAnexo"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Nome Arquivo")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 320);
    btAddAnexo->setObjectName(QStringLiteral("btAddAnexo"));
    btAddAnexo->SetAction(QStringLiteral("ADD_GRID"));
    btAddAnexo->setText(QStringLiteral("Adicionar"));
    btAddAnexo->setToolTip(QStringLiteral("Adicionar Arquivo"));
    btExcluirAnexo->setObjectName(QStringLiteral("btExcluirAnexo"));
    btExcluirAnexo->SetAction(QStringLiteral("EXCLUIR_GRID"));
    btExcluirAnexo->setText(QStringLiteral("Remover"));
    btExcluirAnexo->setToolTip(QStringLiteral("Remover Arquivo"));
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btAddAnexo);
    botoes->addWidget(btExcluirAnexo);
    botoes->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addLayout(botoes);
    connect(btAddAnexo, &QPushButton::clicked, this, &TGradeAnexos::btAddAnexoClick);
    connect(btExcluirAnexo, &QPushButton::clicked, this, &TGradeAnexos::btExcluirAnexoClick);
    // The buttons start disabled; the owning form enables them through SetBotoesHabilitados.
    SetBotoesHabilitados(false);
}

// Rebuilds every row from the list, and the grid takes ownership of the new items. When rows exist
// but none is current, the last one is selected so Remover has a target.
void TGradeAnexos::Atualizar() {
    const QVector<TAnexo>& anexos = m_lista.Anexos();
    grid->setRowCount(anexos.size());
    for (int i = 0; i < anexos.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(anexos[i].caminho));
        grid->setItem(i, 1, new QTableWidgetItem(anexos[i].nome));
    }
    if (!anexos.isEmpty() && LinhaAtual() < 0)
        grid->selectRow(anexos.size() - 1);
}

void TGradeAnexos::Adicionar(const QString& caminho) {
    if (m_lista.Adicionar(caminho)) {
        Atualizar();
        // Selects the new row, which is the last because TListaAnexos::Adicionar appends.
        grid->selectRow(m_lista.Anexos().size() - 1);
    }
}

void TGradeAnexos::Limpar() {
    m_lista.Limpar();
    Atualizar();
}

void TGradeAnexos::SetBotoesHabilitados(bool habilitados) {
    btAddAnexo->setEnabled(habilitados);
    btExcluirAnexo->setEnabled(habilitados);
}

int TGradeAnexos::LinhaAtual() const {
    return grid->currentRow();
}

void TGradeAnexos::btAddAnexoClick() {
    Adicionar(Dialogs::OpenFileName(QStringLiteral("Adicionar Arquivo")));
}

void TGradeAnexos::btExcluirAnexoClick() {
    // Range-checked against the list because the grid's current row is -1 when none is selected;
    // the confirmation defaults to No.
    const int linha = LinhaAtual();
    if (linha < 0 || linha >= m_lista.Anexos().size())
        return;
    if (!Dialogs::Confirm(QStringLiteral("Confirma a Exclusão do Arquivo selecionado?"), mbNo))
        return;
    m_lista.Remover(linha);
    Atualizar();
}
