/*
 * Shows progress in place of a host widget while a long job runs. The constructor covers the
 * host's parent area with a TPanelDraw, hides the host and its visible direct children, and shows
 * a waiting caption; Finalizar, also run by the destructor, deletes the panel and shows them
 * again. Callers set a total through IniciarContagem or SetTotal, then call Passo per item: in
 * percentage mode the panel draws TdmProgresso frames, one per whole percent, otherwise a progress
 * bar counts steps. Passo and SetMensagem process pending events so the screen updates during the
 * job.
 */
#include "framework/Progresso.h"

#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "framework/UDMProgresso.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace {

constexpr int kLabelHeight = 24;
constexpr int kLargestSquare = 300;
const QString kAguarde = QStringLiteral("Aguarde... Gerando Relatório");
// Wraps the statement whose rows are counted.
const QString kContagem = QStringLiteral("Select count(*) as registros from (%1)");

QLabel* label(QWidget* parent, int pointSize, bool bold) {
    auto* l = new QLabel(parent);
    QFont font = l->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TPanelDraw::TPanelDraw(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelDraw"));
}

void TPanelDraw::SetFrame(int frame) {
    m_frame = frame;
    update();
}

void TPanelDraw::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A negative frame leaves only the white background.
    if (m_frame >= 0)
        TdmProgresso::DrawFrame(painter, m_square, m_frame);
}

TProgresso::TProgresso(QWidget* host, bool primeiroQuadro) : m_host(host) {
    QWidget* area = host->parentWidget();
    m_painel = new TPanelDraw(area);
    m_painel->setGeometry(area->contentsRect());
    const int width = m_painel->width();
    const int room = m_painel->height() - kLabelHeight;
    // The square is at most 300 pixels and fits both the width and the height left above the
    // caption. Example: a 500 by 224 panel leaves room 200, so side is 200, placed at x 150, y 0.
    const int side =
        room >= kLargestSquare && width >= kLargestSquare ? kLargestSquare : std::min(room, width);
    m_painel->SetSquare(QRect((width - side) / 2, (room - side) / 2, side, side));

    m_legenda = label(m_painel, 14, false);
    m_legenda->setObjectName(QStringLiteral("lbAguarde"));
    m_legenda->setGeometry(0, m_painel->height() - kLabelHeight, width, kLabelHeight);
    m_legenda->setText(kAguarde);

    m_barra = new QProgressBar(m_painel);
    m_barra->setObjectName(QStringLiteral("pbProgresso"));
    m_barra->setGeometry(m_painel->rect());
    m_barra->setAlignment(Qt::AlignCenter);
    m_barra->setValue(0);
    m_barra->setStyleSheet(QStringLiteral(
        "QProgressBar { font-weight: bold; border: 1px solid rgb(0, 100, 202); background: white; }"
        "QProgressBar::chunk { background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,"
        " stop: 0 rgb(125, 190, 255), stop: 1 rgb(0, 100, 202)); }"));
    m_barra->hide();

    m_mensagem = label(m_painel, 8, false);
    m_mensagem->setObjectName(QStringLiteral("lbMensagem"));
    m_mensagem->setGeometry(0, m_painel->height() - 16, width, 16);
    m_mensagem->hide();

    setHostText(kAguarde);
    // Frame 0 is drawn at once only when asked; otherwise the square stays blank until a frame is
    // set.
    if (primeiroQuadro)
        mostrarQuadro(0);
    m_painel->show();
    m_painel->raise();

    // Only direct children visible now are hidden and remembered, so Finalizar shows exactly those
    // again.
    const QList<QWidget*> controls = host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls)
        if (control->isVisibleTo(host)) {
            m_escondidos << control;
            control->hide();
        }
    host->hide();
}

TProgresso::~TProgresso() {
    Finalizar();
}

void TProgresso::setHostText(const QString& text) {
    if (m_host)
        m_host->setProperty("text", text);
}

void TProgresso::setHostFontSize(int points) {
    if (!m_host)
        return;
    QFont font = m_host->font();
    font.setPointSize(points);
    m_host->setFont(font);
}

void TProgresso::SetMensagem(const QString& mensagem) {
    if (m_porcentagem) {
        setHostText(mensagem);
        m_legenda->setText(mensagem);
    } else {
        m_mensagem->setText(mensagem);
        m_mensagem->show();
        m_mensagem->raise();
    }
    // Events are processed so the text appears while the caller keeps working.
    QCoreApplication::processEvents();
}

void TProgresso::iniciar(int total) {
    m_total = total;
    m_contagem = 0;
    if (m_porcentagem) {
        m_ultimoQuadro = 0;
    } else {
        m_barra->setMaximum(total);
        m_barra->setValue(0);
    }
}

void TProgresso::IniciarContagem(TClientDataSet& dataSet) {
    iniciar(dataSet.RecordCount());
}

void TProgresso::IniciarContagem(TSQLQuery& query) {
    int total = 0;
    try {
        // Counts through a wrapping statement on the same connection, copying each count parameter
        // that the original query also has by name.
        TOneShotQuery count(query.SQLConnection(), kContagem.arg(query.SQLText()));
        for (int i = 0; i < count.Params().Count(); ++i)
            if (const TParam* given = query.Params().FindParam(count.Params()[i].Name()))
                count.Params()[i] = *given;
        count.Open();
        total = count.Eof() ? 0 : count.Fields(0).AsInteger();
    } catch (const Exception&) { // a statement the count cannot wrap: count the rows themselves
        // Opens the query if needed, walks it to count, and leaves it on its first row.
        if (!query.Active())
            query.Open();
        for (query.First(); !query.Eof(); query.Next())
            ++total;
        query.First();
    }
    iniciar(total);
}

// Resets only the bar's range; the frame last drawn in percentage mode is kept.
void TProgresso::SetTotal(int total) {
    m_total = total;
    m_contagem = 0;
    m_barra->setMaximum(total);
    m_barra->setValue(0);
}

// Rounds 100 times contagem over total to the nearest whole percent, ties to even, capped at 100.
// Example: 3 of 8 is 37.5, and 37 is odd, so 38; 1 of 8 is 12.5 and stays 12.
int TProgresso::Quadro(int contagem, int total) {
    if (total <= 0)
        return 100; // nothing to do is all done
    const long long share = 100LL * contagem;
    long long quadro = share / total;
    const long long twiceRest = 2 * (share % total);
    if (twiceRest > total || (twiceRest == total && quadro % 2 == 1))
        ++quadro;
    return int(std::min<long long>(quadro, 100));
}

void TProgresso::mostrarQuadro(int quadro) {
    m_ultimoQuadro = quadro;
    m_painel->SetFrame(quadro);
}

void TProgresso::Passo() {
    if (m_porcentagem) {
        ++m_contagem;
        const int quadro = Quadro(m_contagem, m_total);
        // The panel is repainted only when the rounded percent changes.
        if (quadro != m_ultimoQuadro)
            mostrarQuadro(quadro);
    } else {
        m_barra->setValue(m_barra->value() + 1);
        m_barra->show();
    }
    QCoreApplication::processEvents();
}

void TProgresso::SetContagem(int contagem) {
    m_contagem = contagem;
    mostrarQuadro(Quadro(contagem, m_total));
}

void TProgresso::SetModoPorcentagem(bool porcentagem) {
    m_porcentagem = porcentagem;
    setHostFontSize(porcentagem ? 16 : 12);
}

// Runs once. Deleting the panel also deletes the bar and labels it owns, hence the nulled
// pointers; the host then gets 8-point font and empty text back and is shown with the hidden
// controls that still exist.
void TProgresso::Finalizar() {
    if (m_finalizado)
        return;
    m_finalizado = true;
    delete m_painel;
    m_barra = nullptr;
    m_legenda = nullptr;
    m_mensagem = nullptr;
    if (!m_host)
        return;
    setHostFontSize(8);
    setHostText(QString());
    m_host->show();
    for (const QPointer<QWidget>& control : qAsConst(m_escondidos))
        if (control)
            control->show();
}
