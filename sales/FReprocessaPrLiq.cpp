/*
 * A tool window that runs the net-price reprocessing over the main connection and then shows the
 * number of items written and orders loaded. The Reprocessar button calls ReprocessarPrecoLiquido
 * through TApplication::Guard. That method puts a progress overlay on the button panel and hands
 * it to the reprocessing through the TProgressoReprocesso adapter, which turns the start and
 * per-item callbacks into overlay calls. Registrar puts Abrir into the Ferramentas menu, and Abrir
 * reuses an open instance before it creates one.
 */
#include "sales/FReprocessaPrLiq.h"

#include "components/Application.h"
#include "components/uKxButton.h"
#include "core/Sistema.h"
#include "framework/Progresso.h"
#include "framework/StandardButton.h"
#include "framework/ToolsMenu.h"
#include "sales/ReprocessaPrecoLiquido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Reprocessar Preço Líquido");
const QString kMensagem = QStringLiteral("Reprocessando o Preço Líquido...");
const QString kExplicacao =
    QStringLiteral("Recalcula o preço líquido de todos os itens em aberto dos pedidos de venda, "
                   "com os descontos do item e do pedido.");

// The overlay follows the run: its total from the items' statement, a step per item.
class TProgressoReprocesso : public TAcompanhamentoReprocesso {
public:
    explicit TProgressoReprocesso(TProgresso& progresso) : m_progresso(progresso) {}
    // Called by the reprocessing once the open-items statement is open, so the count can be taken
    // from it before the first step.
    void Iniciar(TSQLQuery& itens) override {
        m_progresso.SetMensagem(kMensagem);
        m_progresso.IniciarContagem(itens);
    }
    void Passo() override { m_progresso.Passo(); }

private:
    TProgresso& m_progresso;
};

} // namespace

TfrmReprocessaPrLiq::TfrmReprocessaPrLiq(QWidget* owner)
    : TfMdiChild(owner, QStringLiteral("Vendas > Pedidos")) {
    setObjectName(QStringLiteral("frmReprocessaPrLiq"));
    setWindowTitle(kCaption);
    resize(420, 360);

    auto* layout = new QVBoxLayout(this);
    lbExplicacao = new QLabel(kExplicacao, this);
    lbExplicacao->setObjectName(QStringLiteral("lbExplicacao"));
    lbExplicacao->setWordWrap(true);
    layout->addWidget(lbExplicacao);
    lbResultado = new QLabel(this);
    lbResultado->setObjectName(QStringLiteral("lbResultado"));
    lbResultado->setWordWrap(true);
    layout->addWidget(lbResultado);
    layout->addStretch();

    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    btReprocessaPrLiq = NewStandardButton(pnBotoes, "btReprocessaPrLiq", QStringLiteral("&Reprocessar"),
                                          QStringLiteral("ATUALIZAR"));
    btFechar = NewStandardButton(pnBotoes, "btFechar", QStringLiteral("&Fechar"), QStringLiteral("FECHAR"));
    connect(btReprocessaPrLiq, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { ReprocessarPrecoLiquido(); }); });
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    auto* botoes = new QHBoxLayout(pnBotoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addStretch();
    botoes->addWidget(btReprocessaPrLiq);
    botoes->addWidget(btFechar);
    layout->addWidget(pnBotoes);
}

void TfrmReprocessaPrLiq::ReprocessarPrecoLiquido() {
    // Cleared first so that a run ending in an error leaves no count from an earlier run on
    // screen.
    lbResultado->clear();
    // Freed on the way out, also when an error ends the run.
    const auto progresso = std::make_unique<TProgresso>(pnBotoes, false);
    TProgressoReprocesso acompanhamento(*progresso);
    // Qualified with :: because the member of the same name hides the free function here;
    // unqualified, the call would resolve to this method.
    const TReprocessamento feito = ::ReprocessarPrecoLiquido(GetSistema().MainConnection(), &acompanhamento);
    lbResultado->setText(QStringLiteral("Preço líquido reprocessado: %1 itens de %2 pedidos.")
                             .arg(feito.itens)
                             .arg(feito.pedidos));
}

void TfrmReprocessaPrLiq::Abrir(QWidget* mainWindow) {
    // Only when TrazerAberta finds no open instance; the new window gets the main window as its
    // owner.
    if (!TrazerAberta<TfrmReprocessaPrLiq>(mainWindow))
        (new TfrmReprocessaPrLiq(mainWindow))->show();
}

void TfrmReprocessaPrLiq::Registrar() {
    ToolsMenu::Register(kCaption, QStringLiteral("mmReprocessaPrLiq"), &TfrmReprocessaPrLiq::Abrir);
}
