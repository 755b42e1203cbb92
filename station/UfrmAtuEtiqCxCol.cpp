#include "station/UfrmAtuEtiqCxCol.h"

#include "components/Application.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "db/DisplayFormat.h"
#include "framework/DmGlobal.h"
#include "station/ScanEngine.h"
#include "station/StationScanner.h"
#include "station/StationWidgets.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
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
const QColor kFundoAviso(255, 228, 181); // light orange: a box's text, not a verdict

QFont negrito(const QFont& base, int pixelSize) {
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A family of its own: where the machine lacks it, fontconfig's stand-in
// for it (Liberation Serif for "Times New Roman", a monospaced font for
// "Courier New"), not the window's family, which Qt would try first.
QFont negrito(const QString& family, int pixelSize) {
    QFont font(family);
    font.setFamilies({family});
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
    lbSemConexao = new QLabel(this);
    lbSemConexao->setObjectName(QStringLiteral("lbSemConexao"));
    lbSemConexao->setFont(negrito(font(), 18));
    lbSemConexao->setAlignment(Qt::AlignCenter);
    lbSemConexao->setAutoFillBackground(true);
    QPalette alarme = lbSemConexao->palette();
    alarme.setColor(QPalette::Window, kVermelho);
    alarme.setColor(QPalette::WindowText, Qt::white);
    lbSemConexao->setPalette(alarme);
    lbSemConexao->hide();
    layout->addWidget(lbSemConexao);
    layout->addWidget(criarCaixa(), 1);
    layout->addWidget(criarTotais());
    layout->addWidget(criarMensagem());
    edCodBar->setFocus();
    m_escala = std::make_unique<TWidgetScaler>(*this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { manterFoco(now); });
    TBoxTypeAhead::THandlers leitor;
    leitor.read = [this](const QString& codigo) {
        m_fila << codigo;
        // A box outside a scan (the caption menu's) has no scan to wait for.
        QMetaObject::invokeMethod(
            this, [this] { executar(nullptr); }, Qt::QueuedConnection);
    };
    leitor.closed = [this](const QString& caption, const QString& text) {
        lbAviso->setText(caption + QStringLiteral(": ") +
                         QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        lbAviso->show();
    };
    leitor.unfinished = [this](const QString& typed) { edCodBar->insert(typed); };
    new TBoxTypeAhead(std::move(leitor), this);

    // The station's start-up; the labels, the totals and a failure come
    // back through the observer.
    m_reconexao = new QTimer(this);
    m_reconexao->setSingleShot(true);
    connect(m_reconexao, &QTimer::timeout, this, &TfrmAtuEtiqCxCol::reconectar);
    m_scanner = std::make_unique<TStationScanner>(static_cast<IScanObserver*>(this), this);
    m_engine = &m_scanner->Engine();
    m_engine->setObjectName(QStringLiteral("ScanEngine"));
    // Readings a killed station left waiting go first, once the window is up.
    if (m_scanner->Create() && m_scanner->Outage().pending > 0)
        QTimer::singleShot(0, this, [this] { executar([this] { m_scanner->Repor(); }); });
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
    lbAviso = rotulo(pnCaixa, QStringLiteral("lbAviso"), QString());
    lbAviso->setFont(negrito(font(), 14));
    lbAviso->setWordWrap(true);
    lbAviso->setAutoFillBackground(true);
    lbAviso->setToolTip(QStringLiteral("Clique para ocultar."));
    QPalette aviso = lbAviso->palette();
    aviso.setColor(QPalette::Window, kFundoAviso);
    lbAviso->setPalette(aviso);
    lbAviso->hide();
    grade->addWidget(lbAviso, 9, 0, 1, 6);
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
    btAtualizar->setFocusPolicy(Qt::NoFocus); // the focus stays in edCodBar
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
    lbMarca = new QLabel(pnMens);
    lbMarca->setObjectName(QStringLiteral("lbMarca"));
    lbMarca->setFont(negrito(QStringLiteral("DejaVu Sans"), 40));
    lbMarca->hide();
    mensagem->addWidget(lbMarca);
    lbMens = new TVerdictLabel(pnMens);
    lbMens->setObjectName(QStringLiteral("lbMens"));
    lbMens->setFont(negrito(QStringLiteral("Times New Roman"), 40));
    lbMens->hide();
    mensagem->addWidget(lbMens);
    return pnMens;
}

// The engine, a child, goes with the window and takes what it made on first
// use (the production stock module, the change log) with it. The focus
// moves while the controls go: nothing is to be kept then.
TfrmAtuEtiqCxCol::~TfrmAtuEtiqCxCol() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TfrmAtuEtiqCxCol::setVisible(bool visible) {
    if (visible && m_fechada)
        return;
    TfMdiChild::setVisible(visible);
}

void TfrmAtuEtiqCxCol::FormKeyPress(QChar& key) {
    if (!EndsBarcode(key))
        return;
    key = QChar();
    ProcessarCodigo();
}

void TfrmAtuEtiqCxCol::FormShow() {
    TfMdiChild::FormShow();
    // Ctrl+W and Ctrl+F4 would close the station for good: only a click on
    // the caption's close button does (the main window's Ferramentas menu
    // opens it again).
    if (QMdiSubWindow* janela = SubWindow(); janela && janela->systemMenu()) {
        const QList<QAction*> acoes = janela->systemMenu()->actions();
        for (QAction* acao : acoes)
            acao->setShortcuts({});
    }
    ajustarAoQuadro();
}

bool TfrmAtuEtiqCxCol::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && SubWindow() && SubWindow()->mdiArea() &&
        watched == SubWindow()->mdiArea()->viewport())
        ajustarAoQuadro();
    else if (event->type() == QEvent::MouseButtonPress && watched == lbAviso)
        lbAviso->hide();
    return TfMdiChild::eventFilter(watched, event);
}

void TfrmAtuEtiqCxCol::ajustarAoQuadro() {
    QMdiSubWindow* janela = SubWindow();
    if (!janela || !janela->mdiArea() || m_fechada)
        return;
    const QSize area = janela->mdiArea()->viewport()->size();
    if (m_engine->Settings().AmpliarTela) {
        const QSize moldura = janela->size() - size(); // caption and border
        const double fator = std::max(1.0, std::min(double(area.width() - moldura.width()) / kLargura,
                                                    double(area.height() - moldura.height()) / kAltura));
        if (!qFuzzyCompare(fator, m_fator)) {
            m_fator = fator;
            m_escala->Apply(fator);
            janela->setFixedSize(QSize(qRound(kLargura * fator), qRound(kAltura * fator)) + moldura);
        }
    }
    janela->move(std::max(0, (area.width() - janela->width()) / 2),
                 std::max(0, (area.height() - janela->height()) / 2));
}

// Whatever was clicked or chosen in the main window, the next label's
// digits must reach the barcode edit.
void TfrmAtuEtiqCxCol::manterFoco(QWidget* now) {
    if (!now || now == edCodBar || m_fechada || !isVisible() || now->window() != window())
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // Other sub-windows (a minimized bar, another screen) keep theirs; this
    // one hands the focus on to the screen's focus widget by itself.
    for (const QWidget* w = now; w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w) && (w == now || !isAncestorOf(now)))
            return;
    edCodBar->setFocus();
}

void TfrmAtuEtiqCxCol::ProcessarCodigo() {
    executar([this] { m_scanner->Ler(edCodBar->text()); });
}

void TfrmAtuEtiqCxCol::btAtualizarClick() {
    executar([this] { m_engine->AtualizarTotais(); });
}

void TfrmAtuEtiqCxCol::executar(const std::function<void()>& acao) {
    if (m_ocupada || m_fechada)
        return; // the one under way reads the queue when it ends
    m_ocupada = true;
    const auto livre = qScopeGuard([this] {
        m_ocupada = false;
        m_daFila = false;
    });
    if (acao)
        TApplication::Guard(acao);
    while (!m_fila.isEmpty()) {
        const QString codigo = m_fila.takeFirst();
        m_daFila = true;
        TApplication::Guard([&] { m_scanner->Ler(codigo); });
        m_daFila = false;
    }
}

void TfrmAtuEtiqCxCol::VerdictShown(const TVerdict& verdict) {
    lbMens->setText(verdict.text);
    corTexto(*lbMens, verdict.color);
    lbMens->setToolTip(verdict.hint);
    lbMens->setVisible(verdict.visible);
    // For who cannot tell the red from the green.
    lbMarca->setText(verdict.kind == TVerdict::Sucesso ? QStringLiteral("✓") : QStringLiteral("✗"));
    corTexto(*lbMarca, verdict.color);
    lbMarca->setVisible(verdict.visible && m_engine->Settings().AmpliarTela);
    // The tones that follow block the window: the operator sees the
    // verdict while they sound.
    lbMens->parentWidget()->repaint();
}

void TfrmAtuEtiqCxCol::DisplayChanged(TDisplay::Field field, const QString& text) {
    campo(field)->setText(text);
}

void TfrmAtuEtiqCxCol::TotalsChanged(qint64 volumes, qint64 pares) {
    ceTotVol->setValue(double(volumes));
    ceTotPar->setValue(double(pares));
}

void TfrmAtuEtiqCxCol::BarcodeChanged(const QString& text) {
    if (!m_daFila) // a queued barcode never was in the edit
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

// ---------------------------------------------------------------- the database away

void TfrmAtuEtiqCxCol::OutageChanged(const TOutage& outage) {
    lbSemConexao->setVisible(outage.active);
    if (!outage.active) {
        m_reconexao->stop();
        return;
    }
    lbSemConexao->setText(
        QStringLiteral("Sem conexão com o banco de dados desde %1 — %2 leitura(s) pendente(s)")
            .arg(outage.since.toString(QStringLiteral("HH:mm:ss")))
            .arg(outage.pending));
    m_reconexao->start(int(std::max<qint64>(0, m_scanner->ProximaTentativaMs())));
}

void TfrmAtuEtiqCxCol::reconectar() {
    if (m_ocupada) { // after the scan under way
        m_reconexao->start(200);
        return;
    }
    // A coarse timer may fire a little early, before the scanner's pause is
    // over: it would not try, and nothing would wake it again.
    if (const qint64 resta = m_scanner->ProximaTentativaMs(); resta > 0) {
        m_reconexao->start(int(resta));
        return;
    }
    executar([this] { m_scanner->Reconectar(); });
}

void TfrmAtuEtiqCxCol::ScanRecorded(const TJournalRecord& record) {
    // A pending reading never reached the engine, which empties the edit.
    if (record.outcome == TJournalRecord::Pending && !m_daFila)
        edCodBar->clear();
    emit LeituraRegistrada(record.latencyMs);
}

void TfrmAtuEtiqCxCol::ReplayFinished(const TReplaySummary& summary) {
    QString texto = QStringLiteral("Leituras pendentes processadas: %1 aceita(s).").arg(summary.accepted);
    if (!summary.refused.isEmpty())
        texto += QStringLiteral("\nRecusadas: ") + summary.refused.join(QStringLiteral(", "));
    if (!summary.errors.isEmpty())
        texto += QStringLiteral("\nCom erro: ") + summary.errors.join(QStringLiteral(", "));
    if (!summary.refused.isEmpty() || !summary.errors.isEmpty())
        texto += QStringLiteral("\nRetire essas caixas da esteira (Ferramentas > Leituras).");
    Dialogs::MessageBox(texto, QStringLiteral("Leituras pendentes"), TMsgIcon::Information);
}
