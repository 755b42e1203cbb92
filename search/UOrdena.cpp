/*
 * Builds the sort dialog, with the available names on the left, the chosen names on the right and
 * arrow buttons between them; the arrow buttons and double clicks move the selected entries from
 * one list to the other. FormShow opens Parametros.ini in the application folder and splits the
 * declared names between the two lists with Search::DistribuirNomes. FormClose turns the
 * right-hand list into the ORDER BY clause, taking each entry's column from the subclass's
 * NomeColuna, then writes the choice back and releases the ini. DeclararNomes and SetSecao must
 * run before the dialog is shown, as TfrmOrdenaDeclarada's constructor does.
 */
#include "search/UOrdena.h"

#include "core/AppFolder.h"
#include "core/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOrdena::TfrmOrdena(QWidget* owner) : TfMdiChild(owner) {
    setObjectName(QStringLiteral("frmOrdena"));
    setWindowTitle(QStringLiteral("Ordenação dos Campos"));
    cpbLogSis->hide();

    auto lista = [this](const char* name) {
        auto* list = new QListWidget(this);
        list->setObjectName(QLatin1String(name));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    };
    lbOrdena = lista("lbOrdena");
    lbFields = lista("lbFields");
    // The chosen entries are put in order by dragging them.
    lbFields->setDragDropMode(QAbstractItemView::InternalMove);
    lbFields->setDefaultDropAction(Qt::MoveAction);

    sbDireita = new QPushButton(QStringLiteral(">"), this);
    sbDireita->setObjectName(QStringLiteral("sbDireita"));
    sbEsquerda = new QPushButton(QStringLiteral("<"), this);
    sbEsquerda->setObjectName(QStringLiteral("sbEsquerda"));
    cbDesce = new QCheckBox(QStringLiteral("Ordem Descendente?"), this);
    cbDesce->setObjectName(QStringLiteral("cbDesce"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // With auto-default off, a focused button does not become the default, so Enter in a list
    // presses none of them.
    for (QPushButton* b : {sbDireita, sbEsquerda, btFechar})
        b->setAutoDefault(false);

    auto* setas = new QVBoxLayout;
    setas->addStretch();
    setas->addWidget(sbDireita);
    setas->addWidget(sbEsquerda);
    setas->addStretch();
    auto* listas = new QHBoxLayout;
    listas->addWidget(lbOrdena);
    listas->addLayout(setas);
    listas->addWidget(lbFields);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(cbDesce);
    rodape->addStretch();
    rodape->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listas);
    layout->addLayout(rodape);
    resize(420, 300);

    connect(sbDireita, &QPushButton::clicked, this, [this] { moverSelecionados(lbOrdena, lbFields); });
    connect(sbEsquerda, &QPushButton::clicked, this, [this] { moverSelecionados(lbFields, lbOrdena); });
    connect(lbOrdena, &QListWidget::itemDoubleClicked, this,
            [this] { moverSelecionados(lbOrdena, lbFields); });
    connect(lbFields, &QListWidget::itemDoubleClicked, this,
            [this] { moverSelecionados(lbFields, lbOrdena); });
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmOrdena::~TfrmOrdena() = default;

void TfrmOrdena::DeclararNomes(const QString& lista) {
    m_nomesCampos = Search::DeclararNomes(lista);
}

// The index advances only past entries that stay, because takeItem shifts the later items down one
// place. For example, with A, B and C where A and B are selected, i stays at 0 while A and then B
// are taken, and C ends the loop. Moved names go to the end of the target in their source order.
// Only the text is carried over.
void TfrmOrdena::moverSelecionados(QListWidget* de, QListWidget* para) {
    for (int i = 0; i < de->count();) {
        if (de->item(i)->isSelected())
            para->addItem(de->takeItem(i)->text());
        else
            ++i;
    }
}

void TfrmOrdena::FormShow() {
    TfMdiChild::FormShow();
    // The ini stays open in m_ini from show until close, and is reopened at each show.
    m_ini = std::make_unique<TIniFile>(QDir(AppFolder::Path()).filePath(QStringLiteral("Parametros.ini")));
    QStringList escolhidos, disponiveis;
    Search::DistribuirNomes(m_nomesCampos, *m_ini, m_secao, &escolhidos, &disponiveis);
    // Both lists are cleared first so that showing the dialog a second time does not duplicate
    // entries.
    lbOrdena->clear();
    lbFields->clear();
    lbOrdena->addItems(disponiveis);
    lbFields->addItems(escolhidos);
}

void TfrmOrdena::FormClose() {
    TfMdiChild::FormClose();
    QStringList nomes, colunas;
    // NomeColuna is asked by position while the entries are still in the list, so the columns
    // follow the order the user dragged.
    for (int i = 0; i < lbFields->count(); ++i) {
        nomes << lbFields->item(i)->text();
        colunas << NomeColuna(i);
    }
    // The clause is rebuilt even when there is no ini to write, so ClassulaOrdem reflects the last
    // close.
    m_clausulaOrdem = Search::ClausulaOrdem(colunas, cbDesce->isChecked());
    // There is no ini when the dialog was never shown, or when a close already ran; nothing is
    // written then.
    if (!m_ini)
        return;
    // The file goes even when it could not be written: the error is shown.
    const std::unique_ptr<TIniFile> ini = std::move(m_ini);
    Search::GravarEscolha(*ini, m_secao, nomes, colunas);
}

// The declared names are joined with commas because DeclararNomes parses a comma-separated list.
// The set is held by reference and must outlive the dialog.
TfrmOrdenaDeclarada::TfrmOrdenaDeclarada(QWidget* owner, const Search::TOrdenacao& ordenacao)
    : TfrmOrdena(owner), m_ordenacao(ordenacao) {
    DeclararNomes(ordenacao.nomes.join(QLatin1Char(',')));
    SetSecao(ordenacao.secao);
}

// The chosen entry's text is looked up in the set's name-to-column map. A position past the end,
// or a name with no column, gives an empty string.
QString TfrmOrdenaDeclarada::NomeColuna(int posicao) const {
    const QListWidgetItem* item = lbFields->item(posicao);
    return item ? m_ordenacao.colunas.value(item->text()) : QString();
}
