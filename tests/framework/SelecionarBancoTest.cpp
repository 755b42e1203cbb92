// The database choice: the dialog itself, and the start of the system
// context against the stand-in access server when the first company has
// several main databases.
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/OruConnection.h"
#include "core/Sistema.h"
#include "framework/frmSelecionarBanco.h"
#include "tests/fixtures/AccessServerPeer.h"
#include "tests/fixtures/SistemaHome.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the choice dialog once it is shown (the start first waits
// for the server's answer in an event loop of its own).
void whenChoiceShown(std::function<void(TfrmSelecionarBanco&)> act) {
    // The timer is created on the heap and frees itself with deleteLater once it finds the dialog,
    // so it outlives this function and keeps polling every 10 ms while the blocking call runs its
    // own modal loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The modal widget is checked on each tick because the dialog only appears after a
        // blocking call has begun; any other modal widget fails the cast and polling goes on.
        if (auto* dialog = qobject_cast<TfrmSelecionarBanco*>(QApplication::activeModalWidget())) {
            // Stopping before act runs keeps a later tick from acting on the same dialog, since
            // act may close it while its nested loop still handles timeouts.
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start(10);
}

// Picks `index` and presses the button, or closes the window when button
// is null.
void answerChoice(int index, const char* button, QStringList* offered = nullptr) {
    // Index and button are captured by value because the lambda runs after answerChoice has
    // returned; offered must stay alive until the dialog has been answered.
    whenChoiceShown([index, button, offered](TfrmSelecionarBanco& dialog) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cbSelecionarEmpresa"));
        // The offered texts are copied in the combo's order before the index changes, so the test
        // can compare exactly what the dialog listed.
        for (int i = 0; offered && i < list->count(); ++i)
            *offered << list->itemText(i);
        list->setCurrentIndex(index);
        if (button)
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        else
            dialog.close();
    });
}

} // namespace

TEST(SelecionarBanco, OffersTheDescriptionsWithTheFirstPreselected) {
    TfrmSelecionarBanco dialog({QStringLiteral("ERP Matriz"), QStringLiteral("ERP Filial")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Selecionar empresa"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbSelecione"))->text(),
              QStringLiteral("Selecione uma empresa"));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap(Qt::ReturnByValue).isNull());
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cbSelecionarEmpresa"));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isEditable());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), QStringLiteral("ERP Filial"));
    // ItemIndex reports the combo's current index, so 0 here shows the first entry is selected
    // before any user action.
    EXPECT_EQ(dialog.ItemIndex(), 0);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btEntrar"))->text(), QStringLiteral("Entrar"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btCancelar"))->text(),
              QStringLiteral("Cancelar"));

    const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Each answer is queued before Escolher is called, because Escolher blocks in the dialog's
    // modal loop and the timer answers from inside it; with three entries, index 2 picks "c" and
    // Entrar makes Escolher return 2.
    answerChoice(2, "btEntrar");
    EXPECT_EQ(TfrmSelecionarBanco::Escolher(three), std::optional<int>(2));
    answerChoice(1, "btCancelar");
    EXPECT_EQ(TfrmSelecionarBanco::Escolher(three), std::nullopt);
    // A null button makes answerChoice close the window instead, which Escolher must treat like
    // Cancelar.
    answerChoice(1, nullptr);
    EXPECT_EQ(TfrmSelecionarBanco::Escolher(three), std::nullopt) << "closing the window cancels";
}

class DatabaseChoiceStart : public ::testing::Test {
protected:
    DatabaseChoiceStart()
        // The first company has two main databases, the second one more.
        : server(
              home.path(),
              AccessServerPeer::List(
                  {AccessServerPeer::Company(
                       1, "Matriz",
                       {AccessServerPeer::Database(1, "G", QStringLiteral("srv:/m1.fdb"), "Matriz 1"),
                        AccessServerPeer::Database(2, "C", QStringLiteral("srv:/cat.fdb"), "Catálogo"),
                        AccessServerPeer::Database(3, "G", QStringLiteral("srv:/m2.fdb"), "Matriz 2")}),
                   AccessServerPeer::Company(2, "Filial",
                                             {AccessServerPeer::Database(4, "G", QStringLiteral("srv:/f.fdb"),
                                                                         "Filial", 0, "pf")})}),
              QStringLiteral("[Banco]\nBanco=DevartFireBird\n")) {
        // The exit handler records codes instead of ending the process, so a cancelled start can
        // be checked by the code it asked for.
        TSistema::SetExitHandler([this](int code) { exitCodes << code; });
        TSistema::SetConnectionManagerFactory([] { return std::make_unique<TOruConnection>(); });
        // Escolher is registered as the chooser so that the start shows the real dialog, which
        // answerChoice then drives.
        TSistema::SetDatabaseChooser(&TfrmSelecionarBanco::Escolher);
    }

    // An empty parameter text is given to SistemaHome; the server fixture writes its own
    // parameters into home.path().
    SistemaHome home{QString()};
    AccessServerPeer server;
    QVector<int> exitCodes;
};

// Every company's main databases are offered; the one chosen brings its
// path and password, the catalogue still comes from the first company.
TEST_F(DatabaseChoiceStart, TheChosenDatabaseIsTaken) {
    if (!server.peer().available())
        GTEST_SKIP() << server.peer().reason().toStdString();
    QStringList offered;
    // The offered list is Matriz 1, Matriz 2, Filial, so index 2 is the second company's database,
    // whose path and password are checked below.
    answerChoice(2, "btEntrar", &offered);
    TScriptedDialogs dialogs;
    // GetSistema starts the system context here: it asks the server, shows the choice and returns
    // only after answerChoice has pressed Entrar.
    TSistema& s = GetSistema();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Matriz 1"), QStringLiteral("Matriz 2"),
                                    QStringLiteral("Filial")}));
    EXPECT_EQ(s.DatabasePath(TSistema::Main), QStringLiteral("srv:/f.fdb"));
    EXPECT_EQ(s.DatabasePassword(), QStringLiteral("pf"));
    // Although Filial was chosen, the catalogue path is still the first company's "C" database.
    EXPECT_EQ(s.DatabasePath(TSistema::Catalogo), QStringLiteral("srv:/cat.fdb"));
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(DatabaseChoiceStart, CancellingEndsTheProcessWithoutAMessage) {
    if (!server.peer().available())
        GTEST_SKIP() << server.peer().reason().toStdString();
    answerChoice(0, "btCancelar");
    TScriptedDialogs noBox;
    // Cancelling makes GetSistema throw ESistemaError after asking the exit handler for code 0,
    // and the scripted dialogs record no message box.
    EXPECT_THROW(GetSistema(), ESistemaError);
    EXPECT_EQ(exitCodes, QVector<int>{0});
    EXPECT_TRUE(noBox.Shown().isEmpty());
}
