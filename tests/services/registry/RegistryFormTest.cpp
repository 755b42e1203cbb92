// The registry update form against the stand-in API and a real database,
// driven offscreen: the consultation on its thread, the marks, the
// take-overs, the save and its boxes, a form closed while it waits. It
// leaves a screenshot after a consultation with differing fields.
#include "RegistryFixture.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "framework/DialogRegistry.h"
#include "framework/ToolsMenu.h"
#include "framework/uLoading.h"
#include "services/registry/uAtualizarCadClienteSintegra.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// The Base color the form gives an edit whose value differs from the current registration.
const QColor kVermelho(255, 193, 193);
const QString kConsulta = QStringLiteral("/v2/index.php/empresa/consulta");

// The marks are read from the widget palette's Base role.
QColor fundo(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// A static flag keeps Registrar() to one call per test process, however many tests reach it.
void registrarUmaVez() {
    static bool feito = false;
    if (!feito)
        TfrmAtualizarCadClienteSintegra::Registrar();
    feito = true;
}

class RegistryForm : public RegistryTest {
protected:
    TScriptedDialogs dialogs;

    // Type and CNPJ are set before CarregarCadastro loads the current values for the code, so the
    // form knows which table and number it works on.
    std::unique_ptr<TfrmAtualizarCadClienteSintegra> abrir(const QString& codigo, const QString& cnpj) {
        auto form = std::make_unique<TfrmAtualizarCadClienteSintegra>();
        form->DefinirTipo(TdmCadastroSintegra::kCliente);
        form->DefinirCnpj(cnpj);
        form->CarregarCadastro(codigo);
        return form;
    }

    // "&Pesquisar", yes to the credit question, and the wait for the answer.
    void pesquisar(TfrmAtualizarCadClienteSintegra& form) {
        // Queues the credit question, answered yes. Its text carries the balance read before the
        // click; with Saldo() of 5 it says "(5 créditos restantes)".
        dialogs.ExpectMessage(QStringLiteral("Consulta"),
                              QStringLiteral("Esta consulta irá consumir 1 crédito (%1 créditos restantes). "
                                             "Deseja continuar?")
                                  .arg(form.Saldo()),
                              mbYes);
        // The click starts the consultation on another thread and returns at once, which is why
        // the running consultation and the open loading box can be checked right after it.
        form.btPesquisar->click();
        ASSERT_TRUE(form.ConsultaEmAndamento());
        ASSERT_TRUE(LoadingAberto());
        EXPECT_EQ(LoadingAberto()->Mensagem(), QStringLiteral("Consultando dados do Cliente."));
        // QTRY keeps the event loop running for up to 30 s, so the thread's answer can reach the
        // form. Once it is in, the loading box must be gone.
        QTRY_VERIFY_WITH_TIMEOUT(!form.ConsultaEmAndamento(), 30000);
        EXPECT_FALSE(LoadingAberto());
    }
};

} // namespace

TEST_F(RegistryForm, ConsultationFillsComparesAndTakesOverCurrentValues) {
    // Set before REQUIRE_API(), because the peer's starting balance comes from its arguments.
    peerArgs = QStringList{QStringLiteral("--saldo"), QStringLiteral("5")};
    REQUIRE_API();
    auto form = abrir(QStringLiteral("10"), QStringLiteral("11.222.333/0001-81"));
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Atualizar Cliente"));
    EXPECT_EQ(form->size(), QSize(581, 434));
    EXPECT_EQ(form->lbSaldo->text(), QStringLiteral("5 créditos"));
    EXPECT_EQ(form->lbCnpj->text(), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(form->ValorAtual(TCampoCadastro::Cidade)->text(), QStringLiteral("SAO BENTO"));
    // The row's regime code 'SI' is shown by its name.
    EXPECT_EQ(form->lbAtualRTrib->text(), QStringLiteral("Simples"));

    // One consultation takes one credit, so the label goes from 5 to 4 credits below.
    pesquisar(*form);
    const struct {
        TCampoCadastro campo;
        const char* valor;
        bool difere;
    } esperados[] = {
        {TCampoCadastro::Nome, "CALçADOS ÁVILA LTDA", true},
        {TCampoCadastro::IE, "254123456", false},
        {TCampoCadastro::Rua, "RUA DAS FLORES", false},
        {TCampoCadastro::Numero, "120", false},
        {TCampoCadastro::Compl, "SALA 2", false},
        {TCampoCadastro::Bairro, "CENTRO", false},
        {TCampoCadastro::Cep, "89280-000", false},
        {TCampoCadastro::Cidade, "SAO BENTO DO SUL", true},
        {TCampoCadastro::Uf, "SC", false},
        {TCampoCadastro::Fone, "4736350000", false},
        {TCampoCadastro::Email, "fiscal@avila.com.br", false},
    };
    // Each edit holds the answer's value, and it is red exactly when that value differs from
    // customer 10's registration. Only Nome and Cidade differ here.
    for (const auto& e : esperados) {
        const TKxEdit* edit = form->Edit(e.campo);
        EXPECT_EQ(edit->text(), QString::fromUtf8(e.valor));
        EXPECT_EQ(fundo(edit) == kVermelho, e.difere) << edit->objectName().toStdString();
    }
    EXPECT_TRUE(form->Difere());
    EXPECT_EQ(form->edStatus->text(), QStringLiteral("ATIVA"));
    // The status field keeps its own light yellow, which is not the difference mark.
    EXPECT_EQ(fundo(form->edStatus), QColor(255, 255, 223));
    EXPECT_NE(fundo(form->cbRegime), kVermelho) << "this company's regime box is never marked";
    EXPECT_EQ(form->lbSaldo->text(), QStringLiteral("4 créditos"));
    // A successful consultation leaves no answer file behind in temp.
    EXPECT_EQ(arquivosTemp(), QStringList());
    EXPECT_EQ(form->focusWidget(), form->Edit(TCampoCadastro::Nome));
    // One token, two balance reads matching the 5 and the 4 shown, and one consultation.
    EXPECT_EQ(api->Pedidos(QStringLiteral("/v2/index.php/auth/token")), 1);
    EXPECT_EQ(api->Pedidos(QStringLiteral("/v2/index.php/empresa/saldo")), 2);
    EXPECT_EQ(api->Pedidos(kConsulta), 1);
    // Saves the screenshot to the path the build gives in REGISTRY_SCREENSHOT.
    EXPECT_TRUE(form->grab().save(QStringLiteral(REGISTRY_SCREENSHOT)));

    // A click on the current value (or its caption) takes it over and the mark goes.
    QTest::mouseClick(form->ValorAtual(TCampoCadastro::Cidade), Qt::LeftButton);
    // The click copied the current "SAO BENTO" into the edit, so it no longer differs.
    EXPECT_EQ(form->Edit(TCampoCadastro::Cidade)->text(), QStringLiteral("SAO BENTO"));
    EXPECT_NE(fundo(form->Edit(TCampoCadastro::Cidade)), kVermelho);
    QTest::mouseClick(form->Legenda(TCampoCadastro::Nome), Qt::LeftButton);
    EXPECT_EQ(form->Edit(TCampoCadastro::Nome)->text(), QStringLiteral("CALCADOS AVILA LTDA"));
    EXPECT_NE(fundo(form->Edit(TCampoCadastro::Nome)), kVermelho);
    // Typing into Email compares it again, in upper case as typed.
    QTest::keyClicks(form->Edit(TCampoCadastro::Email), QStringLiteral("x"));
    EXPECT_TRUE(form->Edit(TCampoCadastro::Email)->text().endsWith(QLatin1Char('X')));
    EXPECT_EQ(fundo(form->Edit(TCampoCadastro::Email)), kVermelho);
    EXPECT_EQ(fundo(form->edStatus), QColor(255, 255, 223));
    // Every scripted dialog was consumed, so no box was left unanswered.
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The save: its question, its checks, the update with its change log, the
// final box; the regime stays as it is for this company.
TEST_F(RegistryForm, SaveAsksChecksUpdatesAndLogs) {
    REQUIRE_API();
    auto form = abrir(QStringLiteral("10"), QStringLiteral("11.222.333/0001-81"));
    pesquisar(*form);
    // Changing the regime box must not reach the database for PARVIK: the saved regime stays 'SI'
    // below.
    form->cbRegime->setEditText(QStringLiteral("LUCRO REAL"));
    const QString pergunta =
        QStringLiteral("Existem informações no Cadastro do Sintegra diferentes do Cadastro "
                       "Atual do Cliente.\n\rDeseja gravar assim mesmo?");
    const QString caption = QStringLiteral("Atualizar Cliente");

    // "No" to the question leaves the row as it was.
    dialogs.ExpectMessage(caption, pergunta, mbNo);
    form->btGravar->click();
    EXPECT_EQ(valor(QStringLiteral("select NOME_CL from CLIENTE where COD_CL = 10")),
              QStringLiteral("CALCADOS AVILA LTDA"));

    // "Yes" saves, then the confirmation box follows; both are queued in the order they will
    // appear.
    dialogs.ExpectMessage(caption, pergunta, mbYes);
    dialogs.ExpectMessage(caption, QStringLiteral("O Cliente foi atualizado."));
    form->btGravar->click();
    EXPECT_EQ(dialogs.Pending(), 0);
    // Name and city come from the answer; the regime column keeps 'SI'.
    EXPECT_EQ(valor(QStringLiteral("select NOME_CL || '|' || CIDADE_CL || '|' || REGIME_TRIBUTARIO_CL from "
                                   "CLIENTE where COD_CL = 10")),
              QStringLiteral("CALçADOS ÁVILA LTDA|SAO BENTO DO SUL|SI"));
    // One change-log row per changed column: NOME_CL and CIDADE_CL make 2.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'CLIENTE' and "
                                   "CHAVE_LG = '10' and CAMPO_LG in ('NOME_CL', 'CIDADE_CL')")),
              QStringLiteral("2"));
    // After the save the current values are the saved ones, so Cidade's current value now reads
    // SAO BENTO DO SUL.
    EXPECT_FALSE(form->Difere()) << "compared again with the saved registration";
    EXPECT_NE(fundo(form->Edit(TCampoCadastro::Nome)), kVermelho);
    EXPECT_EQ(form->ValorAtual(TCampoCadastro::Cidade)->text(), QStringLiteral("SAO BENTO DO SUL"));

    // Nothing differs now: no question; a short name stops with its warning.
    form->Edit(TCampoCadastro::Nome)->setText(QStringLiteral("ABC"));
    dialogs.ExpectMessage(caption, pergunta, mbYes);
    dialogs.ExpectMessage(caption, QStringLiteral("O nome esta inválido"));
    form->btGravar->click();
    EXPECT_EQ(dialogs.Pending(), 0);
}

// No phones or e-mails in the answer marks the registration's; a name
// longer than its column is refused before anything is written.
TEST_F(RegistryForm, EmptyArraysMarkAndLongNamesAreRefused) {
    REQUIRE_API();
    auto form = abrir(QStringLiteral("20"), QStringLiteral("22.333.444/0001-90"));
    pesquisar(*form);
    // The answer has no phone, while the registration does, so the empty Fone is marked; Email is
    // marked in the same way.
    EXPECT_EQ(form->Edit(TCampoCadastro::Fone)->text(), QString());
    EXPECT_EQ(fundo(form->Edit(TCampoCadastro::Fone)), kVermelho);
    EXPECT_EQ(fundo(form->Edit(TCampoCadastro::Email)), kVermelho);
    EXPECT_EQ(form->Edit(TCampoCadastro::Cep)->text(), QStringLiteral("13450-000"));
    // The refusal quotes the answer name's exact length against the 60-character limit, so the
    // test reads that length first.
    const int tamanho = form->Edit(TCampoCadastro::Nome)->text().size();
    ASSERT_GT(tamanho, 60);
    dialogs.ExpectMessage(QStringLiteral("Atualizar Cliente"), {}, mbYes);
    dialogs.ExpectMessage(
        QStringLiteral("Atualizar Cliente"),
        QStringLiteral("O campo Nome tem %1 caracteres, mas o cadastro aceita no máximo 60.").arg(tamanho));
    form->btGravar->click();
    EXPECT_EQ(dialogs.Pending(), 0);
    // Nothing was written: the name is unchanged and the change log has no rows at all.
    EXPECT_EQ(valor(QStringLiteral("select NOME_CL from CLIENTE where COD_CL = 20")),
              QStringLiteral("SANTA BARBARA"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LOG_ALTERACOES")), QStringLiteral("0"));
}

// An error body and an answer that breaks off: the waiting box closes, the
// unread fields stay empty, the error file stays in temp.
TEST_F(RegistryForm, FailedConsultationsCloseTheWaitAndKeepTheErrorFile) {
    REQUIRE_API();
    auto recusada = abrir(QStringLiteral("30"), QStringLiteral("33444555000100"));
    pesquisar(*recusada);
    // After the error body every field stays empty and the form is usable again.
    for (const TInfoCampo& info : CamposCadastro())
        EXPECT_EQ(recusada->Edit(info.campo)->text(), QString()) << info.nome.toStdString();
    EXPECT_TRUE(recusada->isEnabled());

    auto parcial = abrir(QStringLiteral("40"), QStringLiteral("44.555.666/0001-70"));
    pesquisar(*parcial);
    // The broken-off answer fills the fields read before the break (Nome, IE) and leaves later
    // ones like Rua empty.
    EXPECT_EQ(parcial->Edit(TCampoCadastro::Nome)->text(), QStringLiteral("PARCIAL LTDA"));
    EXPECT_EQ(parcial->Edit(TCampoCadastro::IE)->text(), QStringLiteral("12"));
    EXPECT_EQ(parcial->Edit(TCampoCadastro::Rua)->text(), QString());
    // Each failed consultation leaves one file named with the CNPJ's digits only. For example,
    // 44.555.666/0001-70 gives 44555666000170. Sorting fixes the order for the checks.
    QStringList arquivos = arquivosTemp();
    arquivos.sort();
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(arquivos[0].startsWith(QLatin1String("ConsultaSintegra-ERRO-33444555000100-")));
    EXPECT_TRUE(arquivos[1].startsWith(QLatin1String("ConsultaSintegra-ERRO-44555666000170-")));
}

TEST_F(RegistryForm, NoCreditsNoConsultation) {
    // With a balance of 0 the click only shows the warning, and no consultation request reaches
    // the peer.
    peerArgs = QStringList{QStringLiteral("--saldo"), QStringLiteral("0")};
    REQUIRE_API();
    auto form = abrir(QStringLiteral("10"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->lbSaldo->text(), QStringLiteral("0 créditos"));
    dialogs.ExpectMessage(QStringLiteral("Consulta"),
                          QStringLiteral("Não é possível realizar a consulta. Saldo insuficiente."));
    form->btPesquisar->click();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(form->ConsultaEmAndamento());
    EXPECT_EQ(api->Pedidos(kConsulta), 0);
}

// A slow answer to a form closed meanwhile reaches nobody: no box, no crash.
TEST_F(RegistryForm, FormClosedWhileTheAnswerIsOnItsWay) {
    // The peer delays its consultation answer by 1.5 s, which leaves time to close the form while
    // the thread waits.
    peerArgs = QStringList{QStringLiteral("--consulta-delay"), QStringLiteral("1.5")};
    REQUIRE_API();
    auto form = abrir(QStringLiteral("10"), QStringLiteral("11.222.333/0001-81"));
    dialogs.ExpectMessage(QStringLiteral("Consulta"), {}, mbYes);
    form->btPesquisar->click();
    // QPointer turns null once the consultation thread object is deleted, so the test can wait for
    // the thread after the form is gone.
    QPointer<QThread> consulta = form->ConsultaEmAndamento();
    ASSERT_TRUE(consulta);
    // The form is closed and destroyed while the answer is on its way; the loading box goes with
    // it.
    form->close();
    form.reset();
    EXPECT_FALSE(LoadingAberto());
    // The request still reached the peer once. Yet no file was written and only the credit
    // question was ever shown.
    QTRY_VERIFY_WITH_TIMEOUT(consulta.isNull(), 30000);
    EXPECT_EQ(api->Pedidos(kConsulta), 1);
    EXPECT_EQ(arquivosTemp(), QStringList());
    EXPECT_EQ(dialogs.Shown().size(), 1);
}

// For the two companies that keep it, the regime is compared, taken over
// from the registration and saved as its code.
TEST_F(RegistryForm, RegimeOfTheCompaniesThatKeepIt) {
    // CALVORA is one of the companies whose form compares and saves the regime.
    codEmpresa = QStringLiteral("CALVORA");
    REQUIRE_API();
    auto form = abrir(QStringLiteral("10"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->cbRegime->count(), 4);
    pesquisar(*form);
    EXPECT_EQ(fundo(form->cbRegime), kVermelho);
    // A click on the regime caption takes over the registration's regime, shown as SIMPLES, and
    // removes the mark.
    QTest::mouseClick(form->lbRTrib, Qt::LeftButton);
    EXPECT_EQ(form->cbRegime->currentText(), QStringLiteral("SIMPLES"));
    EXPECT_NE(fundo(form->cbRegime), kVermelho);
    // Choosing another regime makes the box differ again.
    form->cbRegime->setCurrentIndex(3);
    EXPECT_EQ(fundo(form->cbRegime), kVermelho);
    dialogs.ExpectMessage(QStringLiteral("Atualizar Cliente"), {}, mbYes);
    dialogs.ExpectMessage(QStringLiteral("Atualizar Cliente"), QStringLiteral("O Cliente foi atualizado."));
    form->btGravar->click();
    // The choice at index 3 is saved as its code "ME", and the current-value label shows its full
    // name.
    EXPECT_EQ(valor(QStringLiteral("select REGIME_TRIBUTARIO_CL from CLIENTE where COD_CL = 10")),
              QStringLiteral("ME"));
    EXPECT_EQ(form->lbAtualRTrib->text(), QStringLiteral("MEI - Micro Empreendedor Individual"));
}

// The generic search opens it by class name for a supplier; the tools menu
// asks for a customer code.
TEST_F(RegistryForm, OpenedByNameForSuppliersAndFromTheToolsMenu) {
    REQUIRE_API();
    // DialogRegistry::Create finds the form by class name only after Registrar() has run.
    registrarUmaVez();
    TDialogArgs args;
    args.tipoCadastro = TdmCadastroSintegra::kFornecedor;
    args.cnpj = QStringLiteral("11.222.333/0001-81");
    args.codigo = QStringLiteral("7");
    // The supplier code, type and CNPJ travel in TDialogArgs, and the form opens titled for a
    // supplier.
    std::unique_ptr<TfMdiChild> dialog(
        DialogRegistry::Create(QStringLiteral("TfrmAtualizarCadClienteSintegra"), nullptr, args));
    // qobject_cast yields null if the registry built some other dialog type.
    auto* fornecedor = qobject_cast<TfrmAtualizarCadClienteSintegra*>(dialog.get());
    ASSERT_TRUE(fornecedor);
    EXPECT_EQ(fornecedor->windowTitle(), QStringLiteral("Atualizar Fornecedor"));
    EXPECT_EQ(fornecedor->ValorAtual(TCampoCadastro::Nome)->text(), QStringLiteral("AVILA FORNECEDORA"));
    dialog.reset();

    // The tools menu entry is found by its object name.
    const ToolsMenu::TEntry* entrada = nullptr;
    for (const ToolsMenu::TEntry& e : ToolsMenu::Entries())
        if (e.objectName == QLatin1String("actAtualizarCadCliente"))
            entrada = &e;
    ASSERT_TRUE(entrada);
    QWidget janela;
    QString visto;
    QTimer fechar;
    // The entry opens the form modally, so entrada->open() blocks. This 20 ms timer fires inside
    // that modal loop, records the CNPJ label and current name, and closes the form.
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (auto* aberto =
                qobject_cast<TfrmAtualizarCadClienteSintegra*>(QApplication::activeModalWidget())) {
            visto =
                aberto->lbCnpj->text() + QLatin1Char('|') + aberto->ValorAtual(TCampoCadastro::Nome)->text();
            aberto->close();
        }
    });
    fechar.start(20);
    // The code typed into the input box; "10" opens customer 10.
    dialogs.ExpectInput(QStringLiteral("Atualizar Cliente"), QStringLiteral("10"));
    entrada->open(&janela);
    EXPECT_EQ(visto, QStringLiteral("CNPJ: 11.222.333/0001-81|CALCADOS AVILA LTDA"));

    // An unknown code gives the not-found box and no form.
    dialogs.ExpectInput(QStringLiteral("Atualizar Cliente"), QStringLiteral("999"));
    dialogs.ExpectMessage(QStringLiteral("Atualizar Cliente"), QStringLiteral("Cliente 999 não encontrado."));
    entrada->open(&janela);
    // A cancelled input box opens nothing and shows nothing more.
    dialogs.ExpectInput(QStringLiteral("Atualizar Cliente"), std::nullopt);
    entrada->open(&janela);
    EXPECT_EQ(dialogs.Pending(), 0);
}
