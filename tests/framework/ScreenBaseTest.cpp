#include "ScreenFixture.h"
#include "components/DBGrid.h"
#include "components/FieldDataLink.h"
#include "components/Tag.h"
#include "components/uKxComboBox.h"
#include "components/uKxEdit.h"
#include "components/uKxFilialEdit.h"
#include "components/uKxImage.h"
#include "components/uKxImageList.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "framework/DialogRegistry.h"
#include "framework/FFormJanelaMinimizada.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A screen with one control of each kind the base treats in its own way,
// in tab order.
class TfrmTeste : public TfMdiChild {
public:
    // The second argument is the screen path that CaminhoTela returns and that the Redmine dialogs
    // receive as caminhoTela.
    explicit TfrmTeste(QWidget* owner = nullptr) : TfMdiChild(owner, QStringLiteral("Produção > Estação")) {
        setObjectName(QStringLiteral("frmTeste"));
        setWindowTitle(QStringLiteral("Tela de Teste"));
        rows.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftInteger);
        rows.FieldDefs().Add(QStringLiteral("DESCR"), TFieldType::ftString, 10);
        rows.FieldDefs().Add(QStringLiteral("OBS"), TFieldType::ftString, 10);
        // One row whose DESCR is "Bota", so that the bound edit has a value to show when the
        // screen shows.
        rows.CreateDataSet();
        rows.Append();
        rows.FieldByName(QStringLiteral("DESCR")).setAsString(QStringLiteral("Bota"));
        rows.Post();

        // add<> appends the controls in the order they are created. That order is the tab order
        // the Enter test relies on.
        new QVBoxLayout(this);
        edNome = add<TKxEdit>("edNome");
        edSemTab = add<QLineEdit>("edSemTab");
        // With click focus only, edSemTab is not a tab stop, so Enter from edNome skips it.
        edSemTab->setFocusPolicy(Qt::ClickFocus);
        edCod = add<QLineEdit>("edCod");
        edFixo = add<QLineEdit>("edFixo");
        // Tag 88889 makes the base keep the focus on this edit when Enter is pressed.
        SetTag(edFixo, 88889);
        edComTecla = add<TKxEdit>("edComTecla");
        // Because the edit has its own key handler, the base leaves Enter to it, and the handler
        // receives "\r".
        edComTecla->SetOnKeyPress([this](QChar& key) { keysOfOwnHandler += key; });
        mmObs = add<QPlainTextEdit>("mmObs");
        grid = add<TDBGrid>("grid");
        grid->SetDataSet(&rows);
        cbTipo = add<QComboBox>("cbTipo");
        cbTipo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        cbLivre = add<QComboBox>("cbLivre");
        cbLivre->setEditable(true);
        cbKx = add<TKxComboBox>("cbKx");
        cbKx->addItems({QStringLiteral("A"), QStringLiteral("B")});
        dtData = add<QDateEdit>("dtData");
        edVinculado = add<QLineEdit>("edVinculado");
        // Binds edVinculado to the DESCR field of rows.
        new TDBEditLink(edVinculado, &rows, QStringLiteral("DESCR"));
        resize(360, 520);
    }

    // Creates the control with the screen as its parent, names it so findChild can locate it, and
    // adds it to the layout.
    template <class T> T* add(const char* name) {
        auto* control = new T(this);
        control->setObjectName(QLatin1String(name));
        layout()->addWidget(control);
        return control;
    }

    TClientDataSet rows;
    TKxEdit* edNome;
    QLineEdit* edSemTab;
    QLineEdit* edCod;
    QLineEdit* edFixo;
    TKxEdit* edComTecla;
    QPlainTextEdit* mmObs;
    TDBGrid* grid;
    QComboBox* cbTipo;
    QComboBox* cbLivre;
    TKxComboBox* cbKx;
    QDateEdit* dtData;
    QLineEdit* edVinculado;
    QString keysOfOwnHandler;
};

class Screens : public MdiFixture {
protected:
    TfrmTeste* open() {
        // The main window is the parent, and showing the screen places it in the MDI area as a
        // sub-window.
        auto* screen = new TfrmTeste(&main);
        screen->show();
        return screen;
    }
    void minimize(TfMdiChild* screen) {
        screen->SubWindow()->showMinimized(); // the sub-window's minimize button
        // Queued calls are flushed so the minimise handling, including the bar, finishes before
        // the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // A bar counts only while its sub-window is shown. A bar whose screen was restored can remain
    // a hidden child of the area.
    QList<TfrmFormJanelaMinimizada*> bars() const {
        QList<TfrmFormJanelaMinimizada*> visible;
        const QList<TfrmFormJanelaMinimizada*> all = area->findChildren<TfrmFormJanelaMinimizada*>();
        for (TfrmFormJanelaMinimizada* bar : all)
            if (!bar->SubWindow()->isHidden())
                visible << bar;
        return visible;
    }
};

} // namespace

TEST_F(Screens, AScreenOpensInTheMdiAreaWithItsDesignedSizeCentredAndNotResizable) {
    TfrmTeste* screen = open();
    QMdiSubWindow* window = screen->SubWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mdiArea(), area);
    EXPECT_EQ(screen->size(), QSize(360, 520));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(screen->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(screen->CaminhoTela(), QStringLiteral("Produção > Estação"));
    EXPECT_EQ(GetSistema().CurrentScreen(), screen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass of its creation ends when it shows";
}

TEST_F(Screens, ShowingEmptiesEditsMemosAndPlainCombosOnly) {
    auto* screen = new TfrmTeste(&main);
    // The wait cursor is set while the screen is being built and removed when it shows.
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    screen->edNome->setText(QStringLiteral("x"));
    screen->edCod->setText(QStringLiteral("y"));
    screen->mmObs->setPlainText(QStringLiteral("z"));
    screen->cbTipo->setCurrentIndex(1);
    screen->cbLivre->setEditText(QStringLiteral("w"));
    screen->cbKx->setCurrentIndex(1);
    const QDate date(2024, 3, 15);
    screen->dtData->setDate(date);
    screen->show();
    EXPECT_TRUE(screen->edNome->text().isEmpty());
    EXPECT_TRUE(screen->edCod->text().isEmpty());
    EXPECT_TRUE(screen->mmObs->toPlainText().isEmpty());
    EXPECT_EQ(screen->cbTipo->currentIndex(), -1);
    EXPECT_TRUE(screen->cbLivre->currentText().isEmpty());
    EXPECT_EQ(screen->cbKx->currentIndex(), 1) << "the maker's combo is not a plain one";
    // Date edits are left as they are when the screen shows.
    EXPECT_EQ(screen->dtData->date(), date);
    EXPECT_EQ(screen->edVinculado->text(), QStringLiteral("Bota")) << "a bound edit shows its field";
}

TEST_F(Screens, EnterMovesToTheNextTabStopExceptWhereAControlKeepsIt) {
    TfrmTeste* screen = open();
    const auto focused = [] { return QApplication::focusWidget(); };
    const struct {
        const char* from;
        const char* to;
    } moves[] = {
        {"edNome", "edCod"},                                     // the edit that is no tab stop is skipped
        {"edCod", "edFixo"},          {"edFixo", "edFixo"},      // Tag 88889 keeps the focus
        {"edComTecla", "edComTecla"},                            // its own key handler deals with Enter
        {"mmObs", "mmObs"},                                      // a memo takes Enter as a line break
        {"cbTipo", "cbLivre"},        {"edVinculado", "edNome"}, // round to the first
    };
    // Each step focuses the from control and presses Enter on whatever widget has the focus.
    for (const auto& m : moves) {
        auto* from = screen->findChild<QWidget*>(QLatin1String(m.from));
        ASSERT_TRUE(from) << m.from;
        from->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_EQ(focused(), screen->findChild<QWidget*>(QLatin1String(m.to))) << m.from;
    }
    // Only one Enter went to edComTecla's own handler, and the focus stayed there.
    EXPECT_EQ(screen->keysOfOwnHandler, QStringLiteral("\r"));
    EXPECT_EQ(screen->mmObs->toPlainText(), QStringLiteral("\n"));
    EXPECT_TRUE(screen->edFixo->text().isEmpty()) << "the swallowed Enter types nothing";

    screen->grid->setFocus();
    // The current cell is in column 0, and Enter moves it to column 1 while the grid keeps the
    // focus.
    screen->grid->setCurrentIndex(screen->grid->model()->index(0, 0));
    QTest::keyClick(screen->grid, Qt::Key_Return);
    EXPECT_EQ(focused(), screen->grid);
    EXPECT_EQ(screen->grid->currentIndex().column(), 1) << "a grid moves to its next column";
}

TEST_F(Screens, MinimizingStacksBarsAndABarRestoresItsScreenAsItWas) {
    TfrmTeste* first = open();
    TfrmTeste* second = open();
    first->edNome->setText(QStringLiteral("digitado"));
    first->SubWindow()->move(40, 60);
    const QRect firstGeometry = first->SubWindow()->geometry();
    // The second screen is made current before minimising, so the check further down can show that
    // restoring the first screen leaves the current screen unchanged.
    GetSistema().SetCurrentScreen(second);

    minimize(first);
    minimize(second);
    EXPECT_TRUE(first->SubWindow()->isHidden());
    EXPECT_TRUE(second->SubWindow()->isHidden());
    const QList<TfrmFormJanelaMinimizada*> stacked = bars();
    ASSERT_EQ(stacked.size(), 2);
    // Bars stack at x 1, with y at 1 and then height + 1. Their order in the list is not fixed, so
    // the tops are compared as a set.
    const int height = stacked[0]->SubWindow()->height();
    QSet<int> tops;
    for (TfrmFormJanelaMinimizada* bar : stacked) {
        EXPECT_EQ(Tag(bar), 99);
        EXPECT_EQ(bar->SubWindow()->x(), 1);
        tops << bar->SubWindow()->y();
        EXPECT_EQ(bar->lbLegenda->text(), QStringLiteral("Tela de Teste"));
    }
    EXPECT_EQ(tops, (QSet<int>{1, height + 1}));

    // The list order is not fixed, so the test picks out the bar whose Tela() is the first screen.
    TfrmFormJanelaMinimizada* firstBar = stacked[0]->Tela() == first ? stacked[0] : stacked[1];
    main.resize(700, 500); // restoring does not depend on the main window's size
    QTest::mouseClick(firstBar->imgTrigger, Qt::LeftButton);
    EXPECT_FALSE(first->SubWindow()->isHidden());
    EXPECT_EQ(first->SubWindow()->geometry(), firstGeometry);
    EXPECT_EQ(first->edNome->text(), QStringLiteral("digitado")) << "the show logic does not run again";
    EXPECT_EQ(GetSistema().CurrentScreen(), second);
    // Restoring resets the screen's tag to 0.
    EXPECT_EQ(Tag(first), 0);
    const QList<TfrmFormJanelaMinimizada*> left = bars();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]->Tela(), second);
    EXPECT_EQ(left[0]->SubWindow()->pos(), QPoint(1, 1)) << "the rest close up";
}

TEST_F(Screens, TheBarLightsUpUnderTheMouseAndRefusesToBeClosedByKeys) {
    TfrmTeste* screen = open();
    minimize(screen);
    TfrmFormJanelaMinimizada* bar = bars().value(0);
    ASSERT_TRUE(bar);
    const auto labelColour = [bar] { return bar->lbLegenda->palette().color(QPalette::Window); };
    // The label's normal colour. Under the mouse it turns darker, and the background changes from
    // image 0 to image 1 of imgLista.
    EXPECT_EQ(labelColour(), QColor(65, 131, 251));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar->imgTrigger, &enter);
    EXPECT_TRUE(bar->Destacada());
    EXPECT_EQ(labelColour(), QColor(8, 92, 246));
    EXPECT_EQ(bar->imgFundo->Picture(), bar->imgLista->Images(1).Image());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar->imgTrigger, &leave);
    EXPECT_FALSE(bar->Destacada());
    EXPECT_EQ(labelColour(), QColor(65, 131, 251));
    EXPECT_EQ(bar->imgFundo->Picture(), bar->imgLista->Images(0).Image());

    TScriptedDialogs dialogs;
    const QString refusal = QStringLiteral("Utilize as opções de Fechar da Tela Minimizada.");
    // Alt+F4 and Ctrl+F4 are each refused with the same message, and the bar stays shown.
    dialogs.ExpectMessage(QStringLiteral("Erro"), refusal).ExpectMessage(QStringLiteral("Erro"), refusal);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(bar, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(bar->SubWindow()->isHidden());

    // A double click also restores the screen and removes the last bar.
    QTest::mouseDClick(bar->imgTrigger, Qt::LeftButton);
    EXPECT_FALSE(screen->SubWindow()->isHidden());
    EXPECT_TRUE(bars().isEmpty());
}

// A caption of up to 40 characters is kept as it is. At 41 characters it becomes the first 40
// followed by "...".
TEST(MinimizedBar, ACaptionLongerThanFortyCharactersIsCut) {
    const QString forty(40, QLatin1Char('x'));
    EXPECT_EQ(TfrmFormJanelaMinimizada::Legenda(forty), forty);
    EXPECT_EQ(TfrmFormJanelaMinimizada::Legenda(forty + QLatin1Char('y')), forty + QStringLiteral("..."));
    EXPECT_EQ(TfrmFormJanelaMinimizada::Legenda(QStringLiteral("Estação")), QStringLiteral("Estação"));
}

TEST_F(Screens, TheCaptionMenuShowsTheMaintenanceEntriesOnlyToTheSupportLogin) {
    TfrmTeste* screen = open();
    const struct {
        const char* usuario;
        bool support;
    } cases[] = {{"ZUROVI", true}, {"ANA", false}, {"", false}, {"zurovi", false}};
    for (const auto& c : cases) {
        GetSistema().SetUsuario(QLatin1String(c.usuario));
        // A click at (6,6) hits the caption icon, which opens pmMenu.
        QTest::mouseClick(screen->SubWindow(), Qt::LeftButton, {}, QPoint(6, 6)); // the caption's icon
        EXPECT_TRUE(screen->pmMenu->isVisible()) << c.usuario;
        EXPECT_TRUE(screen->Log1->isVisible());
        EXPECT_TRUE(screen->GerenciadordeRelatrios1->isVisible());
        for (const QAction* entry :
             {screen->mmParametro, screen->mmCriarRedmine, screen->mmTicket->menuAction()})
            EXPECT_EQ(entry->isVisible(), c.support) << c.usuario << " " << qPrintable(entry->text());
        screen->pmMenu->close();
    }
    // A double click on the icon only opens the menu again and leaves the screen open.
    QTest::mouseDClick(screen->SubWindow(), Qt::LeftButton, {}, QPoint(6, 6));
    screen->pmMenu->close();
    EXPECT_FALSE(screen->SubWindow()->isHidden()) << "a double click on the icon does not close the screen";
}

namespace {

// Maintenance dialogs registered for the test: each records what it was
// given and closes as soon as it shows.
class Maintenance : public Screens {
protected:
    ~Maintenance() override {
        for (const char* name : kDialogs)
            DialogRegistry::Unregister(QLatin1String(name));
    }
    void registerAll() {
        // Each factory records its name and arguments, creates an empty TfMdiChild, and queues
        // whileOpen followed by done(0).
        for (const char* name : kDialogs)
            DialogRegistry::Register(QLatin1String(name),
                                     [this, name](QWidget* owner, const TDialogArgs& args) {
                                         opened << QLatin1String(name);
                                         given = args;
                                         auto* dialog = new TfMdiChild(owner);
                                         lastDialog = dialog;
                                         // This runs inside the modal loop the base starts, then
                                         // done(0) ends it.
                                         QTimer::singleShot(0, dialog, [this, dialog] {
                                             whileOpen();
                                             dialog->done(0);
                                         });
                                         return dialog;
                                     });
    }

    static constexpr const char* kDialogs[] = {"TfrmLogAtuAplic", "TfrmParametrosFormulario",
                                               "TfrmRedmineInterno", "TfrmCadRedmine", "TfrmPesqRedmine"};
    QStringList opened;
    TDialogArgs given;
    QPointer<TfMdiChild> lastDialog;
    // A no-op by default. A test replaces it to act while a dialog is open.
    std::function<void()> whileOpen = [] {};
};

} // namespace

TEST_F(Maintenance, EachEntryOpensItsDialogWithWhatItNeedsAndFreesIt) {
    registerAll();
    TfrmTeste* screen = open();
    GetSistema().SetUsuario(QStringLiteral("ZUROVI"));
    const struct {
        QAction* entry;
        const char* dialog;
        TDialogArgs args;
    } cases[] = {
        {screen->Log1, "TfrmLogAtuAplic", {"ORU", "FRMTESTE", {}, {}, {}, {}}},
        {screen->mmParametro, "TfrmParametrosFormulario", {{}, "FRMTESTE", {}, {}, {}, {}}},
        {screen->mmCriarRedmine,
         "TfrmRedmineInterno",
         {{}, {}, "Produção > Estação", "TfrmPrincipal", {}, {}}},
        {screen->Criar1,
         "TfrmCadRedmine",
         {{}, {}, "Produção > Estação", "TfrmPrincipal", "ZUROVI", "PARVIK"}},
        {screen->Consultar1, "TfrmPesqRedmine", {{}, {}, {}, {}, "ZUROVI", "PARVIK"}},
    };
    for (const auto& c : cases) {
        opened.clear();
        c.entry->trigger();
        EXPECT_EQ(opened, QStringList{QLatin1String(c.dialog)});
        EXPECT_EQ(given.produto, c.args.produto) << c.dialog;
        EXPECT_EQ(given.tela, c.args.tela) << c.dialog;
        EXPECT_EQ(given.caminhoTela, c.args.caminhoTela) << c.dialog;
        EXPECT_EQ(given.formPrincipal, c.args.formPrincipal) << c.dialog;
        EXPECT_EQ(given.usuario, c.args.usuario) << c.dialog;
        EXPECT_EQ(given.codEmpresa, c.args.codEmpresa) << c.dialog;
        // The QPointer is null because the base freed the dialog once it closed.
        EXPECT_FALSE(lastDialog) << c.dialog << " is freed when it closes";
    }
}

TEST_F(Maintenance, TheVersionHistoryOpensOnceAtATimeAndAFailedOpeningLeavesNoReference) {
    registerAll();
    TfrmTeste* screen = open();
    // Triggering again while the history is open does not open a second one, so opened holds one
    // name.
    whileOpen = [screen] { screen->Log1->trigger(); }; // asked again while it shows
    screen->Log1->trigger();
    EXPECT_EQ(opened.size(), 1);

    whileOpen = [] {};
    // A factory that throws makes the base show the error. The next trigger further down opens
    // normally, which shows that the failure left no reference to a dialog behind.
    DialogRegistry::Register(QStringLiteral("TfrmLogAtuAplic"),
                             [](QWidget*, const TDialogArgs&) -> TfMdiChild* {
                                 throw Exception(QStringLiteral("O histórico não pôde ser lido."));
                             });
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("O histórico não pôde ser lido."));
    screen->Log1->trigger();
    EXPECT_EQ(dialogs.Pending(), 0);
    // Puts the recording factories back in place of the throwing one.
    registerAll();
    screen->Log1->trigger();
    EXPECT_EQ(opened.size(), 2);
}

// No dialog is registered, so the base shows an information message naming the entry.
TEST_F(Maintenance, AnEntryWhoseDialogIsNotInThisProgramSaysSo) {
    TfrmTeste* screen = open();
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(
        QStringLiteral("Informação"),
        QStringLiteral("A opção \"Log de Alterações\" ainda não está disponível neste programa."));
    screen->Log1->trigger();
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(Screens, TheReportManagerEntryNamesTheReportKeyOnce) {
    TfrmTeste* screen = open();
    // Empty until the entry is first triggered. It then takes the object name, and a later rename
    // does not change it.
    EXPECT_TRUE(screen->FormularioReport().isEmpty());
    screen->GerenciadordeRelatrios1->trigger();
    EXPECT_EQ(screen->FormularioReport(), QStringLiteral("frmTeste"));
    screen->setObjectName(QStringLiteral("frmOutro"));
    screen->GerenciadordeRelatrios1->trigger();
    EXPECT_EQ(screen->FormularioReport(), QStringLiteral("frmTeste"));
}

TEST_F(Screens, AModalScreenHasNoMinimizeButtonKeepsItsFieldsAndHasItsMaintenanceButton) {
    // Built on the stack with the main window as parent. ShowModal runs it as its own window, not
    // as an MDI sub-window.
    TfrmTeste dialog(&main);
    dialog.edNome->setText(QStringLiteral("mantido"));
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.cpbLogSis->isVisible());
        // The button's right edge is 3 pixels inside the dialog's width.
        EXPECT_EQ(dialog.cpbLogSis->geometry().right(), dialog.width() - 3) << "in the top-right corner";
        QTest::mouseClick(dialog.cpbLogSis, Qt::LeftButton);
        EXPECT_TRUE(dialog.pmMenu->isVisible());
        dialog.pmMenu->close();
        EXPECT_TRUE(dialog.Modal());
        EXPECT_TRUE(dialog.isWindow());
        EXPECT_FALSE(dialog.SubWindow());
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(dialog.edNome->text(), QStringLiteral("mantido"));
        checked = true;
        // done(7) gives the code that ShowModal returns.
        dialog.done(7);
    });
    EXPECT_EQ(dialog.ShowModal(), 7);
    EXPECT_TRUE(checked);
}

TEST_F(Screens, EscapeMeansNothingAndClosingFreesTheScreen) {
    QPointer<TfrmTeste> screen = open();
    screen->edCod->setFocus();
    // Escape leaves the screen open.
    QTest::keyClick(screen->edCod, Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible());
    screen->close();
    // Closing deletes the screen later, so pending deletions are flushed before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    // Its sub-window leaves the MDI area along with it.
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

namespace {

class BranchScreen : public TfMdiChild {
public:
    BranchScreen() {
        new QVBoxLayout(this);
        // Loops over the two members' addresses so the same code creates and lays out both edits.
        for (auto** edit : {&edFilial, &edFilial2}) {
            *edit = new TKxFilialEdit(this);
            layout()->addWidget(*edit);
        }
    }
    TKxFilialEdit* edFilial;
    TKxFilialEdit* edFilial2;
};

// A screen over the access database, whose user ANA may use branches 2 and 7.
class Branches : public ::testing::Test {
protected:
    // ANA's branches are inserted as 7 then 2, yet Filial_Autorizada returns "2", "7".
    Branches() {
        for (const char* sql : {"insert into FILIAL_USUARIOS values ('ANA', 7)",
                                "insert into FILIAL_USUARIOS values ('ANA', 2)"}) {
            TSQLQuery insert(nullptr, &db.access.connection());
            insert.SetSQL(QLatin1String(sql));
            insert.ExecSQL();
        }
    }

    SistemaOnDatabase db;
};

} // namespace

TEST_F(Branches, ShowingGivesBranchEditsTheUsersBranchesAndFilialPreenchidaWantsOneFilled) {
    GetSistema().SetUsuario(QStringLiteral("ANA"));
    BranchScreen screen;
    screen.show();
    EXPECT_EQ(screen.edFilial->Filial_Autorizada(), (QStringList{QStringLiteral("2"), QStringLiteral("7")}));
    EXPECT_EQ(screen.edFilial2->Filial_Autorizada(), screen.edFilial->Filial_Autorizada());
    const struct {
        const char* first;
        const char* second;
        bool filled;
    } cases[] = {{"", "", false}, {"0", "  ", false}, {" ", "7", true}, {"2", "", true}};
    for (const auto& c : cases) {
        screen.edFilial->setText(QLatin1String(c.first));
        screen.edFilial2->setText(QLatin1String(c.second));
        TScriptedDialogs dialogs;
        // The alert is expected only in the cases that are not filled.
        if (!c.filled)
            dialogs.ExpectMessage(QStringLiteral("Alerta"),
                                  QStringLiteral("Obrigatório preenchimento do(s) campo(s) Filial."));
        EXPECT_EQ(screen.FilialPreenchida(), c.filled) << c.first << "|" << c.second;
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    GetSistema().SetUsuario(QStringLiteral("BRUNO")); // no branch restriction
    screen.edFilial->clear();
    screen.edFilial2->clear();
    // For a user without branch restriction, the check passes even when both edits are empty.
    EXPECT_TRUE(screen.FilialPreenchida());
}
