#include "station/UfrmAtuEtiqCxCol.h"

#include "components/Application.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "db/DisplayFormat.h"
#include "framework/DmGlobal.h"
#include "station/EstoqueCaixa.h"
#include "station/ScanEngine.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLargura = 772;
constexpr int kAltura = 448;
constexpr int kAlturaTopo = 53;
constexpr int kAlturaTotais = 61;
constexpr int kAlturaMensagem = 56;
constexpr int kMaxCodBar = 20;

const QColor kFundoCampo(255, 255, 225); // pale yellow of the read-only fields
const QColor kAmarelo(255, 255, 0);
const QColor kAzul(0, 0, 255);
const QColor kMarinho(0, 0, 128);
const QColor kVermelho(255, 0, 0);

QFont negrito(const QFont& base, int pixelSize) {
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QFont negrito(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void corTexto(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

void corFundo(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, color);
    widget.setPalette(palette);
}

QFrame* painel(QWidget* parent, const char* name, int height) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedHeight(height);
    return frame;
}

QLabel* rotulo(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A day total: a number nobody edits, shown with thousands grouping.
class TTotalEdit : public QDoubleSpinBox {
public:
    explicit TTotalEdit(QWidget* parent) : QDoubleSpinBox(parent) {
        setDecimals(0);
        setRange(-1e15, 1e15);
        setReadOnly(true);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::NoFocus);
        corTexto(*this, kAzul);
        corFundo(*this, kAmarelo);
        setFixedWidth(121);
    }

    QString textFromValue(double value) const override {
        return DisplayFormat::FormatFloat(QStringLiteral("###,##0"), value);
    }
};

} // namespace

TfrmAtuEtiqCxCol::TfrmAtuEtiqCxCol(QWidget* owner) : TfMdiChild(owner), dmGlobal(new TDmGlobal(this)) {
    setObjectName(QStringLiteral("frmAtuEtiqCxCol"));
    setWindowTitle(QStringLiteral("Atualização de Código de Barras Caixas Coletivas"));
    setFont(negrito(font(), font().pixelSize()));
    setFixedSize(kLargura, kAltura);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(criarTopo());
    layout->addWidget(criarCaixa(), 1);
    layout->addWidget(criarTotais());
    layout->addWidget(criarMensagem());
    edCodBar->setFocus();

    // The station's start-up; the labels, the totals and a failure come
    // back through the observer.
    m_engine = new TScanEngine(this, std::make_unique<TEstoqueCaixa>(), this);
    m_engine->setObjectName(QStringLiteral("ScanEngine"));
    m_engine->Create();
}

// The barcode edit and what the station is set up for.
QWidget* TfrmAtuEtiqCxCol::criarTopo() {
    QFrame* pnTopo = painel(this, "pnTopo", kAlturaTopo);
    auto* topo = new QHBoxLayout(pnTopo);
    topo->setContentsMargins(8, 2, 8, 4);
    auto* codBar = new QVBoxLayout;
    codBar->setSpacing(1);
    lbCodBar = rotulo(pnTopo, QStringLiteral("lbCodBar"), QStringLiteral("Código de Barras"));
    edCodBar = new TKxEdit(pnTopo);
    edCodBar->setObjectName(QStringLiteral("edCodBar"));
    edCodBar->setMaxLength(kMaxCodBar);
    edCodBar->setFont(negrito(font(), 16));
    edCodBar->setFixedWidth(240);
    lbCodBar->setBuddy(edCodBar);
    codBar->addWidget(lbCodBar);
    codBar->addWidget(edCodBar);
    topo->addLayout(codBar);
    topo->addSpacing(24);
    lbEsteira = rotulo(pnTopo, QStringLiteral("lbEsteira"), QString());
    lbColecao = rotulo(pnTopo, QStringLiteral("lbColecao"), QString());
    lbInjetora = rotulo(pnTopo, QStringLiteral("lbInjetora"), QStringLiteral("Injetora"));
    for (QLabel* label : {lbEsteira, lbColecao, lbInjetora}) {
        label->setFont(negrito(font(), 16));
        corTexto(*label, label == lbInjetora ? kVermelho : kMarinho);
        label->hide();
        topo->addWidget(label, 0, Qt::AlignBottom);
        topo->addSpacing(24);
    }
    topo->addStretch();
    return pnTopo;
}

// The box that was read, in read-only fields.
QWidget* TfrmAtuEtiqCxCol::criarCaixa() {
    auto* pnCaixa = new QFrame(this);
    pnCaixa->setObjectName(QStringLiteral("pnCaixa"));
    auto* grade = new QGridLayout(pnCaixa);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(4);
    // A field at (row, column + 1) with its label, if any, at (row, column).
    const auto adicionar = [&](TDisplay::Field field, const QString& text, int row, int column, int span,
                               int width) -> QLabel* {
        const QString name = QLatin1String(TDisplay::Name(field));
        QLineEdit*& edit = campo(field);
        edit = new QLineEdit(pnCaixa);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        corFundo(*edit, kFundoCampo);
        if (width > 0)
            edit->setFixedWidth(width);
        grade->addWidget(edit, row, column + 1, 1, span);
        if (text.isEmpty())
            return nullptr;
        QLabel* label = rotulo(pnCaixa, QStringLiteral("lb") + name.mid(2), text);
        grade->addWidget(label, row, column, Qt::AlignRight);
        return label;
    };
    adicionar(TDisplay::edPed, QStringLiteral("Pedido"), 0, 0, 1, 130);
    adicionar(TDisplay::edVol, QStringLiteral("Volume"), 0, 2, 1, 90);
    adicionar(TDisplay::edProd, QStringLiteral("Produto"), 1, 0, 5, 0);
    adicionar(TDisplay::edPadron, QStringLiteral("Padronização"), 2, 0, 5, 0);
    adicionar(TDisplay::edCli, QStringLiteral("Cliente"), 3, 0, 5, 0);
    adicionar(TDisplay::edProg, QStringLiteral("Programação"), 4, 0, 1, 130);
    adicionar(TDisplay::edFicha, QStringLiteral("Ficha"), 4, 2, 1, 90);
    lbTotParFicha = adicionar(TDisplay::edTotParFicha, QStringLiteral("Qtde Pares Ficha"), 4, 4, 1, 110);
    lbTotParFicha->hide();
    campo(TDisplay::edTotParFicha)->hide();
    adicionar(TDisplay::edPar, QStringLiteral("Qtde Pares"), 5, 0, 1, 130);
    adicionar(TDisplay::edNumeracao, QStringLiteral("Grade"), 6, 0, 5, 0);
    adicionar(TDisplay::edGrade, QString(), 7, 0, 5, 0);
    // Sizes above, pairs per size below: the columns of the two lines meet.
    QFont fixa = negrito(QStringLiteral("Courier New"), 14);
    fixa.setStyleHint(QFont::TypeWriter);
    fixa.setFixedPitch(true);
    campo(TDisplay::edNumeracao)->setFont(fixa);
    campo(TDisplay::edGrade)->setFont(fixa);
    grade->setColumnStretch(5, 1);
    grade->setRowStretch(8, 1);
    return pnCaixa;
}

// Today's volumes and pairs, and the button that counts them again.
QWidget* TfrmAtuEtiqCxCol::criarTotais() {
    QFrame* pnTotais = painel(this, "pnTotais", kAlturaTotais);
    pnTotais->setFont(negrito(font(), 19));
    auto* totais = new QHBoxLayout(pnTotais);
    totais->setContentsMargins(8, 4, 8, 4);
    ceTotVol = new TTotalEdit(pnTotais);
    ceTotVol->setObjectName(QStringLiteral("ceTotVol"));
    ceTotPar = new TTotalEdit(pnTotais);
    ceTotPar->setObjectName(QStringLiteral("ceTotPar"));
    totais->addWidget(rotulo(pnTotais, QStringLiteral("lbTotVol"), QStringLiteral("Total de Volumes")));
    totais->addWidget(ceTotVol);
    totais->addSpacing(24);
    totais->addWidget(rotulo(pnTotais, QStringLiteral("lbTotPar"), QStringLiteral("Total de Pares")));
    totais->addWidget(ceTotPar);
    totais->addStretch();
    btAtualizar = new TKxButton(pnTotais);
    btAtualizar->setObjectName(QStringLiteral("btAtualizar"));
    btAtualizar->setText(QStringLiteral("Atualizar"));
    btAtualizar->SetImageList(dmGlobal->imPadrao);
    btAtualizar->SetAction(QStringLiteral("ATUALIZAR"));
    btAtualizar->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    btAtualizar->setAutoDefault(false);
    btAtualizar->setMinimumSize(130, 40);
    connect(btAtualizar, &QPushButton::clicked, this, &TfrmAtuEtiqCxCol::btAtualizarClick);
    totais->addWidget(btAtualizar);
    return pnTotais;
}

// The verdict of the last scan; nothing until the first one.
QWidget* TfrmAtuEtiqCxCol::criarMensagem() {
    QFrame* pnMens = painel(this, "pnMens", kAlturaMensagem);
    auto* mensagem = new QHBoxLayout(pnMens);
    mensagem->setContentsMargins(2, 0, 2, 0);
    lbMens = new QLabel(pnMens);
    lbMens->setObjectName(QStringLiteral("lbMens"));
    lbMens->setFont(negrito(QStringLiteral("Times New Roman"), 40));
    lbMens->setAlignment(Qt::AlignCenter);
    lbMens->hide();
    mensagem->addWidget(lbMens);
    return pnMens;
}

// The engine, a child, goes with the window and takes what it made on first
// use (the production stock module, the change log) with it.
TfrmAtuEtiqCxCol::~TfrmAtuEtiqCxCol() = default;

void TfrmAtuEtiqCxCol::setVisible(bool visible) {
    if (visible && m_fechada)
        return;
    TfMdiChild::setVisible(visible);
}

void TfrmAtuEtiqCxCol::FormKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    key = QChar();
    ProcessarCodigo();
}

void TfrmAtuEtiqCxCol::ProcessarCodigo() {
    m_engine->ProcessarCodigo(edCodBar->text());
}

void TfrmAtuEtiqCxCol::btAtualizarClick() {
    TApplication::Guard([this] { m_engine->AtualizarTotais(); });
}

void TfrmAtuEtiqCxCol::VerdictShown(const TVerdict& verdict) {
    lbMens->setText(verdict.text);
    corTexto(*lbMens, verdict.color);
    lbMens->setToolTip(verdict.hint);
    lbMens->setVisible(verdict.visible);
    // The tones that follow block the window: the operator sees the
    // verdict while they sound.
    lbMens->repaint();
}

void TfrmAtuEtiqCxCol::DisplayChanged(TDisplay::Field field, const QString& text) {
    campo(field)->setText(text);
}

void TfrmAtuEtiqCxCol::TotalsChanged(qint64 volumes, qint64 pares) {
    ceTotVol->setValue(double(volumes));
    ceTotPar->setValue(double(pares));
}

void TfrmAtuEtiqCxCol::BarcodeChanged(const QString& text) {
    edCodBar->setText(text);
}

void TfrmAtuEtiqCxCol::LabelsChanged(const TStationLabels& labels) {
    lbInjetora->setVisible(labels.injetoraVisible);
    lbEsteira->setText(labels.esteira);
    lbEsteira->setVisible(!labels.esteira.isEmpty());
    lbColecao->setText(labels.colecao);
    lbColecao->setVisible(!labels.colecao.isEmpty());
    lbTotParFicha->setVisible(labels.totParFichaVisible);
    campo(TDisplay::edTotParFicha)->setVisible(labels.totParFichaVisible);
}

// The settings could not be read (the engine has said so): the window is
// never shown and goes as soon as control is back in the event loop.
void TfrmAtuEtiqCxCol::CloseRequested() {
    m_fechada = true;
    deleteLater();
}
