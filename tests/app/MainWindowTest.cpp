/*
 * Checks that the main window TfrmPrinc starts the system, reports database problems and still
 * opens. Each test prepares an installation first, either a working database with
 * SistemaOnDatabase or an INI text with SistemaHome. It then installs TScriptedDialogs, whose
 * queued ExpectMessage calls describe the message boxes the test allows, and only after that
 * builds and shows the window. The assertions read the global state the window registers: the
 * system's main form and data modules, TfMdiChild's static MDI area and the TdmIcones singleton.
 * The start-up test drives TSingleInstance's raiseRequested signal and clears the static MDI area
 * before it ends.
 */
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frmPrinc.h"
#include "components/StandardImages.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxFilialEdit.h"
#include "components/uKxImageList.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "framework/DmIcones.h"
#include "framework/UFMdiChild.h"
#include "tests/fixtures/SistemaHome.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Driver section of the INI, which the unreachable-database test prefixes to its own [Paths]
// section.
const QString kDevart = QStringLiteral("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n");

// Reads one pixel from a fresh grab of the viewport, 3 pixels in from its bottom-right corner, so
// the result is the area's background and not a sub-window placed near the top-left.
QRgb mdiBackground(TfrmPrinc& frmPrinc) {
    return frmPrinc.mdiArea->viewport()->grab().toImage().pixel(frmPrinc.mdiArea->viewport()->width() - 3,
                                                                frmPrinc.mdiArea->viewport()->height() - 3);
}

} // namespace

TEST(MainWindow, StartsTheSystemAndOpensAsAPaleGreenMdiFrame) {
    SistemaOnDatabase db;
    TScriptedDialogs dialogs; // strict: no box
    TfrmPrinc frmPrinc;
    // The window must be shown before isMaximized and the viewport grab in mdiBackground give
    // meaningful results.
    frmPrinc.showMaximized();
    EXPECT_EQ(frmPrinc.objectName(), QStringLiteral("frmPrinc"));
    EXPECT_EQ(frmPrinc.windowTitle(), QStringLiteral("Atualização da Produção"));
    EXPECT_TRUE(frmPrinc.isMaximized());
    EXPECT_EQ(frmPrinc.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(frmPrinc.font().pointSize(), 8);
    // Pale green background: red and blue 234, green 255.
    EXPECT_EQ(mdiBackground(frmPrinc), qRgb(234, 255, 234));
    EXPECT_EQ(TfMdiChild::MdiArea(), frmPrinc.mdiArea);
    EXPECT_EQ(GetSistema().MainForm(), &frmPrinc);
    EXPECT_EQ(GetSistema().DataModules().size(), 7);
    // The window keeps a configuration probe query and runs it while it is being built.
    EXPECT_EQ(frmPrinc.sqlConfig->SQLText(), QStringLiteral("SELECT NOME_EMPRESA FROM CONFIG"));
    EXPECT_TRUE(frmPrinc.sqlConfig->Active()) << "the probe ran on the main connection";
    EXPECT_EQ(frmPrinc.sqlConfig->SQLConnection(), &GetSistema().MainConnection());
    ASSERT_TRUE(frmPrinc.dmIcones);
    // The icon module is a singleton reachable through TdmIcones::Instance and is Qt-parented to
    // the window, so it is destroyed with the window.
    EXPECT_EQ(TdmIcones::Instance(), frmPrinc.dmIcones);
    EXPECT_EQ(frmPrinc.dmIcones->parent(), &frmPrinc);
    EXPECT_EQ(frmPrinc.dmIcones->imPadrao->Count(), 58);
    // With the strict dialogs, zero boxes means construction and the probe raised no error.
    EXPECT_EQ(dialogs.Shown().size(), 0);
}

TEST(MainWindow, ADatabaseThatCannotBeReachedIsReportedTwiceAndTheWindowStillOpens) {
    // The database path lies under a temp folder that is never created, so connecting fails while
    // the settings themselves are valid.
    SistemaHome home(kDevart + QStringLiteral("[Paths]\nDB=%1\n")
                                   .arg(QDir::temp().filePath(QStringLiteral("sorvane-nao-existe/ERP.FDB"))));
    TScriptedDialogs dialogs;
    // Both expected boxes are captioned "Erro" and are queued in the order they must appear.
    dialogs.ExpectMessage(QStringLiteral("Erro")).ExpectMessage(QStringLiteral("Erro"));
    TfrmPrinc frmPrinc;
    frmPrinc.showMaximized();
    ASSERT_EQ(dialogs.Shown().size(), 2);
    const TDialogRequest& connecting = dialogs.Shown()[0];
    const TDialogRequest& standard = dialogs.Shown()[1];
    const QString heading = QStringLiteral("Ocorreu um erro ao conectar com o Banco de Dados.\r\r");
    EXPECT_TRUE(connecting.text.startsWith(heading)) << qPrintable(connecting.text);
    EXPECT_FALSE(standard.text.isEmpty());
    // The heading ends in two carriage returns and the database's message follows with nothing
    // else added; a message "X" gives the heading, then \r\r, then "X".
    EXPECT_EQ(connecting.text, heading + standard.text) << "then the database's own message";
    EXPECT_EQ(connecting.icon, TMsgIcon::Error);
    EXPECT_EQ(standard.icon, TMsgIcon::Error);
    EXPECT_TRUE(frmPrinc.isVisible());
    EXPECT_TRUE(frmPrinc.isMaximized());
    EXPECT_TRUE(frmPrinc.dmIcones) << "the icon module comes before the probe";
}

TEST(MainWindow, WithoutSettingsTheErrorIsShownAndTheWindowOpensAnyway) {
    // No [Banco] section, so the driver is unknown and the path is never tried.
    SistemaHome home(QStringLiteral("[Paths]\nDB=x\n"));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"),
                          QStringLiteral("Banco de dados não configurado no arquivo INI"));
    TfrmPrinc frmPrinc;
    frmPrinc.show();
    // No expectation left pending means the queued not-configured box was shown.
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(frmPrinc.isVisible());
    // Unlike the unreachable-database case, no icon module exists, so the settings check fails
    // before that module is created.
    EXPECT_FALSE(frmPrinc.dmIcones);
}

// The program's start-up: the system started under the main window, which
// opens maximized with the station window in it and comes to the front when
// a second copy asks.
TEST(MainWindow, StartUpOpensTheWindowsAndAnswersASecondCopy) {
    SistemaOnDatabase db;
    // Lenient mode records the boxes without failing, so the later count is taken relative to what
    // was already shown.
    TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient); // the station's warnings on a bare database
    TSingleInstance instance(
        QStringLiteral("Só Chama uma vez início %1").arg(QCoreApplication::applicationPid()));
    // The instance must already be held before OpenWindows takes it.
    ASSERT_TRUE(instance.Acquire());
    const std::unique_ptr<TfrmPrinc> frmPrinc = Startup::OpenWindows(instance);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Atualização de Código de Barras"));
    EXPECT_TRUE(frmPrinc->isMaximized());
    EXPECT_EQ(GetSistema().MainForm(), frmPrinc.get());
    EXPECT_EQ(GetSistema().DataModules().size(), 7);
    EXPECT_TRUE(frmPrinc->sqlConfig->Active());
    ASSERT_EQ(frmPrinc->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(frmPrinc->mdiArea->subWindowList()[0]->widget()->objectName(),
              QStringLiteral("frmAtuEtiqCxCol"));

    // The caption menu's version history is this program's: without its
    // service configured it says so, instead of "not available".
    auto* station = qobject_cast<TfMdiChild*>(frmPrinc->mdiArea->subWindowList()[0]->widget());
    ASSERT_TRUE(station);
    // The count before the trigger, so the check can require that the caption menu's action adds
    // exactly one box.
    const int shown = dialogs.Shown().size();
    station->Log1->trigger();
    ASSERT_EQ(dialogs.Shown().size(), shown + 1);
    EXPECT_EQ(dialogs.Shown().last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(dialogs.Shown().last().text.startsWith(
        QStringLiteral("O serviço ServicosFabricante não está configurado")));

    // Minimizing and then emitting raiseRequested by hand reproduces what a second copy's request
    // does; the window must come back un-minimized and visible.
    frmPrinc->showMinimized();
    emit instance.raiseRequested();
    EXPECT_FALSE(frmPrinc->isMinimized());
    EXPECT_TRUE(frmPrinc->isVisible());
    // TfMdiChild keeps the MDI area statically, and the first test shows it is set to the window's
    // area; this test clears it explicitly.
    TfMdiChild::SetMdiArea(nullptr);
}

namespace {

// A screen as the ERP's look it: an order look-up with a few fields and the
// standard buttons.
class TfrmConsultaPedido : public TfMdiChild {
public:
    // The filial, numeric-only order and client fields sit above three action buttons. The buttons
    // draw from TdmIcones::Instance()->imPadrao, so the icon module must already exist, as it does
    // once a window has been built on a working database.
    explicit TfrmConsultaPedido(QWidget* owner) : TfMdiChild(owner, QStringLiteral("Produção > Pedidos")) {
        setObjectName(QStringLiteral("frmConsultaPedido"));
        setWindowTitle(QStringLiteral("Consulta de Pedidos"));
        auto* fields = new QFormLayout;
        auto* edFilial = new TKxFilialEdit(this);
        auto* edPedido = new TKxEdit(this);
        edPedido->SetPermitirSomenteNumeros(true);
        fields->addRow(QStringLiteral("Filial"), edFilial);
        fields->addRow(QStringLiteral("Pedido"), edPedido);
        fields->addRow(QStringLiteral("Cliente"), new TKxEdit(this));
        auto* buttons = new QHBoxLayout;
        // Each word gives its caption by keeping the first letter and lower-casing the rest, so
        // PESQUISAR becomes "Pesquisar"; the upper-case word is kept as the button's action.
        for (const char* action : {"PESQUISAR", "IMPRIMIR", "FECHAR"}) {
            auto* button = new TKxButton(this);
            button->setText(QString::fromLatin1(action).left(1) +
                            QString::fromLatin1(action).mid(1).toLower());
            button->SetImageList(TdmIcones::Instance()->imPadrao);
            button->SetAction(QLatin1String(action));
            buttons->addWidget(button);
        }
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(fields);
        layout->addStretch();
        layout->addLayout(buttons);
        resize(380, 200);
    }
};

} // namespace

// Both screens join the window's MDI area through their owner, and both are deleted at the end
// while the window still exists.
TEST(MainWindow, AScreenshotWithAScreenAndAMinimizedBarIsWrittenToTheBuildFolder) {
    SistemaOnDatabase db;
    TScriptedDialogs dialogs;
    TfrmPrinc frmPrinc;
    frmPrinc.showMaximized();
    auto* screen = new TfrmConsultaPedido(&frmPrinc);
    screen->show();
    auto* minimized = new TfrmConsultaPedido(&frmPrinc);
    minimized->setWindowTitle(QStringLiteral("Atualização de Código de Barras Caixas Coletivas"));
    minimized->show();
    // Minimizar turns this screen into the minimized bar that appears in the picture.
    minimized->Minimizar();
    // Moves the screen's MDI frame, not the form inside it.
    screen->SubWindow()->move(120, 80);

    const QImage shot = frmPrinc.grab().toImage();
    // The output path is a macro defined by the build.
    const QString file = QStringLiteral(SORVANE_SCREENSHOT);
    ASSERT_TRUE(shot.save(file)) << qPrintable(file);
    // Reloading the saved file confirms it was written at the window's full size.
    EXPECT_EQ(QImage(file).size(), frmPrinc.size());
    EXPECT_EQ(mdiBackground(frmPrinc), qRgb(234, 255, 234));
    delete screen;
    delete minimized;
}
