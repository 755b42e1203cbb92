// The search combo editors offscreen: the button with the registry's
// dialog, one-code and list modes, the digit filter, the description
// look-up and its property checks, the check on leaving, the data-aware twin.

#include "components/DBGrid.h"
#include "components/FieldDataLink.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "framework/DialogRegistry.h"
#include "framework/ToolsMenu.h"
#include "search/FPesqLayoutForm.h"
#include "search/SimpleSearchTools.h"
#include "search/uKxComboEditPesq.h"
#include "search/uKxDBComboEditPesq.h"
#include "tests/fixtures/SistemaHome.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Compared in full with what the scripted box receives when a code fails the check on leaving.
const QString kCodigoInvalido =
    QStringLiteral("Código Inválido! Verifique se o código digitado está correto e tente novamente.");

// Runs the steps on the modal dialog the editor opens, then lets it close
// by the last step.
void quandoAberto(std::function<void(TfrmPesquisa&)> passos) {
    // The zero-delay timer runs inside the modal dialog's own event loop, after the editor has
    // opened it; the code that opened it waits until the dialog closes.
    QTimer::singleShot(0, [passos] {
        auto* frm = qobject_cast<TfrmPesquisa*>(QApplication::activeModalWidget());
        ASSERT_NE(frm, nullptr) << "the registry's dialog is shown modally";
        passos(*frm);
        // Rejects only if the steps left it open, so a pick that already accepted keeps its
        // result.
        if (frm->isVisible())
            frm->reject();
    });
}

void duploClique(TfrmPesquisa& frm, int row) {
    // Centre of the row's first cell; both presses aim there.
    const QRect celula = frm.dbgPesq->visualRect(frm.dbgPesq->model()->index(row, 0));
    // a double click comes after the click of its first press
    QTest::mouseClick(frm.dbgPesq->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(frm.dbgPesq->viewport(), Qt::LeftButton, {}, celula.center());
}

// A form with the editor, a description edit and another control.
class ComboEdits : public SistemaOnDatabaseTest {
protected:
    ComboEdits() {
        // Registers the search dialog for the editor's button; the destructor removes it so later
        // tests do not find it.
        TfrmPesquisa::Registrar();
        // Four codes in table 70 and one in CX. The doubled quote is SQL for D'AVILA. The
        // underscore in A_1 serves the wildcard checks.
        for (const char* row : {"'70', '1', 'AZALEIA'", "'70', '2', 'D''AVILA'", "'70', '3', 'BEIRA RIO'",
                                "'70', 'A_1', 'PONTO'", "'CX', '9', 'CAIXA AZUL'"})
            exec(QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values (%1)")
                     .arg(QLatin1String(row)));
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(editor);
        layout->addWidget(descricao);
        layout->addWidget(outro);
        editor->setObjectName(QStringLiteral("edMarca"));
        // These settings give table number 70 for brands, as the first test reads back.
        editor->SetTabelas(tpTabelas);
        editor->SetTabelasGerais(ltMarca);
        form.show();
        form.activateWindow();
        // The form must be active for keystrokes and focus-out to reach the editor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~ComboEdits() override { DialogRegistry::Unregister(QStringLiteral("TfrmPesquisa")); }

    // Points the description look-up at TABELA: COD_TA is matched against the text, and DESC_TA is
    // returned.
    void descreverMarcas(TKxComboEditPesq& e) {
        e.SetSQLConnection(&s.MainConnection());
        e.Descricao_Tabela = QStringLiteral("TABELA");
        e.Descricao_CampoPesquisa = QStringLiteral("COD_TA");
        e.Descricao_CampoRetorno = QStringLiteral("DESC_TA");
    }

    TScriptedDialogs dialogs;
    QWidget form;
    // Created without a parent; the layout built in the constructor reparents each to form, which
    // deletes them.
    TKxComboEditPesq* editor = new TKxComboEditPesq;
    QLineEdit* descricao = new QLineEdit;
    QLineEdit* outro = new QLineEdit;
};

} // namespace

TEST_F(ComboEdits, GeneralTableAndItsNumber) {
    EXPECT_EQ(editor->CodigoTabela(), QStringLiteral("70"));
    editor->SetCodigoTabela(QStringLiteral("CX"));
    // Table CX maps to the package list, and setting 70 maps back to brands.
    EXPECT_EQ(editor->TabelasGerais(), ltEmbalagem);
    editor->SetCodigoTabela(QStringLiteral("70"));
    EXPECT_EQ(editor->TabelasGerais(), ltMarca);
}

TEST_F(ComboEdits, ListModePicksSeveralCodesByDoubleClick) {
    editor->setText(QStringLiteral("3"));
    quandoAberto([](TfrmPesquisa& frm) {
        EXPECT_EQ(frm.edtCodTabela->text(), QStringLiteral("70")) << "the editor's table number";
        // Rows come in description order: AZALEIA, BEIRA RIO, D'AVILA, PONTO, so row 0 is 1 and
        // row 2 is 2.
        ASSERT_EQ(frm.cdsPesq->RecordCount(), 4);
        duploClique(frm, 0); // 1 AZALEIA
        duploClique(frm, 0);
        duploClique(frm, 2); // 2 D'AVILA
        EXPECT_TRUE(frm.isVisible()) << "the dialog stays open for more codes";
    });
    editor->setFocus();
    // Alt+Down opens the search just as the button does.
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    // Picks are appended after the typed 3. The second pick of 1 is dropped, so the text becomes
    // 3,1,2.
    EXPECT_EQ(editor->text(), QStringLiteral("3,1,2")) << "a code picked twice is kept once";

    // The grid has its own double click back once the dialog is gone.
    auto* frm = qobject_cast<TfrmPesquisa*>(editor->Dialogo());
    ASSERT_NE(frm, nullptr) << "the editor keeps the dialog of its last search";
    frm->show();
    // Row 3 is PONTO. Outside the editor's search, a double click only accepts and closes, and the
    // editor's text is left alone.
    duploClique(*frm, 3);
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_EQ(editor->text(), QStringLiteral("3,1,2"));
    // Each code is quoted and joined with comma and space, ready for an SQL IN list.
    EXPECT_EQ(editor->CodigosEntreAspas(), QStringLiteral("'3', '1', '2'"));
}

TEST_F(ComboEdits, OneCodeModeTakesTheRowAndCloses) {
    editor->SetPermitirApenasUmCodigo(true);
    editor->setText(QStringLiteral("3"));
    quandoAberto([](TfrmPesquisa& frm) {
        duploClique(frm, 1); // 3 BEIRA RIO
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(frm.result(), QDialog::Accepted);
    });
    editor->Botao()->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("3"));

    quandoAberto([](TfrmPesquisa& frm) {
        // Moves to PONTO, code A_1; F1 in the filter edit acts as OK on the current row.
        frm.cdsPesq->Last(); // PONTO
        frm.edPesq->setFocus();
        QTest::keyClick(frm.edPesq, Qt::Key_F1);
    });
    editor->Botao()->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("A_1")) << "OK takes the current row";
}

TEST_F(ComboEdits, AKindWithoutItsScreenSaysSo) {
    editor->SetTabelas(tpCliente);
    // The message names the screen class the kind needs; an empty caption is expected for this
    // box.
    dialogs.ExpectMessage(
        {}, QStringLiteral("A opção \"TfrmFindCliente\" ainda não está disponível neste programa."));
    editor->Botao()->trigger();
    // Pending of zero confirms the scripted box was shown.
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(editor->Dialogo(), nullptr);
}

TEST_F(ComboEdits, DigitsOnly) {
    editor->SetPermitirApenasNumeros(true);
    editor->setFocus();
    // Letters and the space are dropped, commas kept: "1a,2 3" gives "1,23".
    QTest::keyClicks(editor, QStringLiteral("1a,2 3"));
    EXPECT_EQ(editor->text(), QStringLiteral("1,23")) << "list mode: digits and commas";
    editor->clear();
    editor->SetPermitirApenasUmCodigo(true);
    // In one-code mode the comma goes too: "4,5x" gives "45", and backspace leaves "4".
    QTest::keyClicks(editor, QStringLiteral("4,5x"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("4"));
}

TEST_F(ComboEdits, DescriptionLookUpChecksItsPropertiesInOrder) {
    editor->SetDescricao_Ativar(true);
    // The order in which the look-up reports its missing properties; each box appears only once
    // the previous property is filled.
    const QStringList mensagens = {
        QStringLiteral("A propriedade Descricao_SqlConnection deve ser preenchida!"),
        QStringLiteral("A propriedade Descricao_Edit deve ser preenchida!"),
        QStringLiteral("A propriedade Descricao_CampoRetorno deve ser preenchida!"),
        QStringLiteral("A propriedade Descricao_Tabela deve ser preenchida!"),
        QStringLiteral("A propriedade Descricao_CampoPesquisa deve ser preenchida!"),
    };
    const std::function<void()> preencher[] = {
        [&] { editor->SetSQLConnection(&s.MainConnection()); },
        [&] { editor->SetDescricao_Edit(descricao); },
        [&] { editor->Descricao_CampoRetorno = QStringLiteral("DESC_TA"); },
        [&] { editor->Descricao_Tabela = QStringLiteral("TABELA"); },
        [&] { editor->Descricao_CampoPesquisa = QStringLiteral("COD_TA"); },
    };
    editor->setFocus();
    // Every change looks up: typing and erasing alternate, one property
    // filled after each box.
    for (int i = 0; i < mensagens.size(); ++i) {
        dialogs.ExpectMessage(QStringLiteral("Erro"), mensagens[i]);
        // Alternating 1 and backspace makes every keystroke change the text, and each change runs
        // the look-up.
        QTest::keyClick(editor, i % 2 == 0 ? Qt::Key_1 : Qt::Key_Backspace);
        EXPECT_EQ(dialogs.Pending(), 0) << mensagens[i].toStdString();
        // The switch to one code happens only after all checks pass.
        EXPECT_FALSE(editor->PermitirApenasUmCodigo()) << "a failed check changes nothing";
        preencher[i]();
    }
    // After the loop the text is "1"; backspace then 2 leaves "2", whose description is D'AVILA.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_2);
    EXPECT_EQ(descricao->text(), QStringLiteral("D'AVILA"));
    EXPECT_TRUE(editor->PermitirApenasUmCodigo()) << "the look-up turns the editor to one code";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(descricao->text(), QString()) << "an empty text clears the description";
    QTest::keyClicks(editor, QStringLiteral("9"));
    EXPECT_EQ(descricao->text(), QString()) << "code 9 is of another table";
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("A%"));
    // The % must not act as a pattern: no code matches, and the description stays empty.
    EXPECT_EQ(descricao->text(), QString()) << "a typed wildcard matches no code";
}

TEST_F(ComboEdits, CheckOnLeaving) {
    // On leaving, the checks come in another order: Tabela, CampoPesquisa, then the connection.
    editor->SetDescricao_ValidarCodigo(true);
    editor->setFocus();
    // A non-empty text, so leaving has something to check.
    QTest::keyClick(editor, Qt::Key_9);
    const struct {
        std::function<void()> preencher;
        const char* mensagem;
    } passos[] = {
        {[] {}, "A propriedade Descricao_Tabela deve ser preenchida!"},
        {[&] { editor->Descricao_Tabela = QStringLiteral("TABELA"); },
         "A propriedade Descricao_CampoPesquisa deve ser preenchida!"},
        {[&] { editor->Descricao_CampoPesquisa = QStringLiteral("COD_TA"); },
         "A propriedade Descricao_SqlConnection deve ser preenchida!"},
    };
    for (const auto& p : passos) {
        p.preencher();
        dialogs.ExpectMessage(QStringLiteral("Erro"), QString::fromUtf8(p.mensagem));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(dialogs.Pending(), 0) << p.mensagem;
    }
    editor->SetSQLConnection(&s.MainConnection());
    // 9 is absent from table 70, and % and _ must not match other codes as patterns; each is
    // rejected.
    for (const char* typed : {"9", "%", "_"}) {
        editor->setText(QLatin1String(typed));
        editor->setFocus();
        dialogs.ExpectMessage(QStringLiteral("Erro"), kCodigoInvalido);
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(dialogs.Pending(), 0) << typed;
        EXPECT_TRUE(editor->hasFocus()) << "the focus goes back to the editor";
    }
    editor->setText(QStringLiteral("9"));
    QFocusEvent outraJanela(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(editor, &outraJanela); // a box or the search dialog took the focus: no check
    // 2 and A_1 exist in table 70, and a blank text is let through, so Tab moves the focus away.
    for (const char* typed : {"2", "A_1", " "}) {
        editor->setText(QLatin1String(typed));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_FALSE(editor->hasFocus()) << typed;
    }
}

TEST_F(ComboEdits, DataAwareTwin) {
    TClientDataSet cds;
    // Two string fields and one empty posted record for the twin to bind to.
    cds.FieldDefs().Add(QStringLiteral("MARCA"), TFieldType::ftString, 10);
    cds.FieldDefs().Add(QStringLiteral("DESC_MARCA"), TFieldType::ftString, 120);
    cds.CreateDataSet();
    cds.Append();
    cds.Post();

    auto* twin = new TKxDBComboEditPesq(&form);
    form.layout()->addWidget(twin);
    auto* dbDescricao = new QLineEdit(&form);
    // Binds dbDescricao to DESC_MARCA, so the twin can write the description through it.
    new TDBEditLink(dbDescricao, &cds, QStringLiteral("DESC_MARCA"));
    twin->setObjectName(QStringLiteral("edMarcaDB"));
    twin->SetDataField(&cds, QStringLiteral("MARCA"));
    twin->SetCodigoTabela(QStringLiteral("70"));
    // Setting the table number on the twin turns on one-code mode.
    EXPECT_TRUE(twin->PermitirApenasUmCodigo());
    twin->SetDescricao_Ativar(true);
    descreverMarcas(*twin);

    // A text equal to the object's name is skipped, so no box appears yet.
    twin->setText(QStringLiteral("edMarcaDB")); // the name the designer puts in: no look-up
    dialogs.ExpectMessage(
        QStringLiteral("Erro"),
        QStringLiteral("A propriedade Descricao_Edit ou Descricao_DBEdit deve ser preenchida!"));
    // With neither description edit set, this change raises the first box.
    twin->setText(QStringLiteral("1"));
    twin->SetDescricao_Edit(descricao);
    twin->SetDescricao_DBEdit(dbDescricao);
    dialogs.ExpectMessage(
        QStringLiteral("Erro"),
        QStringLiteral("Não é possível preencher a Descricao_Edit e Descricao_DBEdit no mesmo Componente!"));
    // With both set, it raises the second; Pending of zero confirms both boxes were shown.
    twin->setText(QStringLiteral("2"));
    EXPECT_EQ(dialogs.Pending(), 0);
    twin->SetDescricao_Edit(nullptr);

    twin->setText(QStringLiteral("3"));
    // The record is only being browsed, so the field stays null.
    EXPECT_EQ(dbDescricao->text(), QStringLiteral("BEIRA RIO"))
        << "a browsing dataset: only the control's text";
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("DESC_MARCA")).IsNull());

    twin->setFocus();
    QTest::keyClick(twin, Qt::Key_Backspace);
    QTest::keyClick(twin, Qt::Key_1);
    // Typing puts the dataset into edit and writes AZALEIA into the bound field.
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit) << "typing edits the bound record";
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DESC_MARCA")).AsString(), QStringLiteral("AZALEIA"));
    QTest::keyClick(twin, Qt::Key_Backspace);
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("DESC_MARCA")).IsNull()) << "an empty text empties the field";
}

// The Ferramentas entry that lets a person try the editors: a brand with its
// description and check, a state, a list of branches.
TEST_F(ComboEdits, ToolsMenuOpensTheEditorsScreen) {
    // The Ferramentas entry is looked for only after the simple searches are registered.
    Search::RegistrarPesquisasSimples();
    const ToolsMenu::TEntry* entrada = nullptr;
    for (const ToolsMenu::TEntry& e : ToolsMenu::Entries())
        if (e.objectName == QLatin1String("mmPesquisaCodigo"))
            entrada = &e;
    ASSERT_NE(entrada, nullptr);
    bool visto = false;
    // Runs inside the screen's modal loop, once entrada->open has shown it.
    QTimer::singleShot(0, [&] {
        QWidget* frm = QApplication::activeModalWidget();
        ASSERT_NE(frm, nullptr);
        auto* marca = frm->findChild<TKxComboEditPesq*>(QStringLiteral("edMarca"));
        ASSERT_NE(marca, nullptr);
        EXPECT_EQ(marca->CodigoTabela(), QStringLiteral("70"));
        marca->setFocus();
        QTest::keyClick(marca, Qt::Key_2);
        EXPECT_EQ(frm->findChild<QLineEdit*>(QStringLiteral("edMarcaDescricao"))->text(),
                  QStringLiteral("D'AVILA"));
        auto* filiais = frm->findChild<TKxComboEditPesq*>(QStringLiteral("edFiliais"));
        ASSERT_NE(filiais, nullptr);
        EXPECT_EQ(filiais->Tabelas(), tpFilial);
        EXPECT_FALSE(filiais->PermitirApenasUmCodigo());
        visto = true;
        frm->close();
    });
    // Returns once the timer closes the screen; visto shows the checks ran.
    entrada->open(&form);
    EXPECT_TRUE(visto);
}

// Most kinds open the generic search with their catalogue number.
TEST_F(ComboEdits, KindsOfTheGenericSearchOpenItWithTheirNumber) {
    Search::RegistrarPesquisasSimples();
    exec(QStringLiteral("insert into UFS (UF_UF, DESC_UF) values ('SC', 'SANTA CATARINA')"));
    exec(QStringLiteral("insert into UFS (UF_UF, DESC_UF) values ('RS', 'RIO GRANDE DO SUL')"));
    editor->SetTabelas(tpUF);
    editor->SetPermitirApenasUmCodigo(true);
    bool visto = false;
    QTimer::singleShot(0, [&] {
        QWidget* frm = QApplication::activeModalWidget();
        ASSERT_NE(frm, nullptr);
        // The generic search receives the kind's catalogue number, 12 for states.
        EXPECT_EQ(frm->findChild<QLineEdit*>(QStringLiteral("edtCodPesquisa"))->text(), QStringLiteral("12"));
        auto* procurar = frm->findChild<QPushButton*>(QStringLiteral("btnProcura"));
        ASSERT_NE(procurar, nullptr);
        procurar->setFocus();
        // Space on the focused button runs the search and fills the grid with the two states.
        QTest::keyClick(procurar, Qt::Key_Space);
        auto* grade = frm->findChild<TDBGrid*>(QStringLiteral("dbgProcura"));
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->model()->rowCount(), 2);
        const QRect celula = grade->visualRect(grade->model()->index(0, 0));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        // The double click on row 0 picks RS, as the editor's final text shows.
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        visto = true;
        if (frm->isVisible())
            frm->close();
    });
    editor->Botao()->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(editor->text(), QStringLiteral("RS"));
    // The fixture's destructor removes only TfrmPesquisa, so the generic dialog is removed here.
    DialogRegistry::Unregister(QStringLiteral("TfrmFind"));
}
