/*
 * Tests two overlays that cover a widget while work runs. MostrarLoading puts a loading box with a
 * turning animation and a message on a dimmed TKxBackgroundPanel, and EsconderLoading removes it.
 * TProgresso hides a host widget and its controls behind a panel that shows a percentage frame, or
 * a bar with a message, until Finalizar brings them back. Counts come from IniciarContagem,
 * SetTotal and Passo; the frame for a count is worked out by TProgresso::Quadro. TManualTimers
 * lets the tests fire timers by hand.
 */
#include "components/Timers.h"
#include "components/uKxGraphics.h"
#include "components/uKxImage.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"
#include "framework/Progresso.h"
#include "framework/uLoading.h"
#include "tests/fixtures/TempDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Loading : public ::testing::Test {
protected:
    // The window must be active before the box is shown, so the last test can check that hiding it
    // gives activation back.
    Loading() {
        screen.resize(600, 400);
        screen.show();
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
        panel.Cover(-50, 0);
    }
    // Hiding the box after each test keeps a box from one test out of LoadingAberto in the next.
    ~Loading() override { EsconderLoading(); }

    // Timers made while the box is shown are collected here and fire only when a test calls Tick.
    TManualTimers timers;
    QWidget screen;
    TKxBackgroundPanel panel{&screen};
};

} // namespace

// Both layouts are checked in turn. The box is 85 high and centred vertically, at y = (400 - 85) /
// 2 = 157. The 64-pixel animation and the label sit 15 apart. Off-centre, the box is needed + 30
// wide, 15 on each side, centred on the 600 screen. Centred, it spans all 600 and the pair starts
// at (600 - needed) / 2.
TEST_F(Loading, TheBoxStandsAcrossTheDimmedPanelLaidOutAroundAnimationAndMessage) {
    for (const bool centred : {false, true}) {
        MostrarLoading(&panel, QStringLiteral("Consultando a Receita..."), centred);
        TfrmLoading* box = LoadingAberto();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), &panel);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->lblText->text(), QStringLiteral("Consultando a Receita..."));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Aguarde"));
        EXPECT_EQ(box->height(), 85);
        EXPECT_EQ(box->y(), (400 - 85) / 2);
        const int needed = 64 + 15 + box->lblText->width();
        const int animationLeft = centred ? (600 - needed) / 2 : 15;
        EXPECT_EQ(box->animacao->x(), animationLeft) << centred;
        EXPECT_EQ(box->lblText->x(), animationLeft + 64 + 15) << centred;
        EXPECT_EQ(box->animacao->y(), (85 - 64) / 2);
        EXPECT_EQ(box->lblText->y(), (85 - box->lblText->height()) / 2);
        if (centred) {
            EXPECT_EQ(box->geometry().left(), 0);
            EXPECT_EQ(box->width(), 600);
        } else {
            EXPECT_EQ(box->width(), needed + 30);
            EXPECT_EQ(box->x(), (600 - box->width()) / 2);
        }
    }
}

TEST_F(Loading, TheAnimationTurnsWithItsTimerAndHidingGivesTheFocusBack) {
    MostrarLoading(&panel, QStringLiteral("Aguarde"), true);
    TfrmLoading* box = LoadingAberto();
    // The box's animation timer is the first one created.
    auto* timer = timers.Created().value(0);
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->Enabled());
    const QImage first = box->animacao->Picture();
    // Each tick moves Frame on by one modulo FrameCount, so after FrameCount ticks it is back at 0
    // and the picture equals the first.
    for (int tick = 1; tick <= TfrmLoading::FrameCount; ++tick) {
        timer->Tick();
        EXPECT_EQ(box->Frame(), tick % TfrmLoading::FrameCount);
    }
    EXPECT_EQ(box->animacao->Picture(), first) << "23 frames make a full turn";
    // Once the box is gone, the screen is the active window again.
    EsconderLoading();
    EXPECT_FALSE(LoadingAberto());
    EXPECT_EQ(QApplication::activeWindow(), &screen);
}

namespace {

// A host panel with two controls on a screen area of the given size.
class Progress : public ::testing::Test {
protected:
    // The host sits inside the area; its second edit is hidden before any progress starts, to
    // check it stays hidden afterwards.
    explicit Progress(QSize size = {500, 400}) {
        area.resize(size);
        host->setGeometry(10, 10, 200, 100);
        hidden->hide();
        area.show();
    }
    // The panel as painted, used to read the pixels of its square.
    QImage frameShown(const TProgresso& progress) const { return progress.Painel()->grab().toImage(); }

    QWidget area;
    QWidget* host = new QWidget(&area);
    QLineEdit* edit = new QLineEdit(host);
    QLineEdit* hidden = new QLineEdit(host);
};

// Every count of one run, and the frame after each step.
std::vector<int> run(TProgresso& progress, int total) {
    // A set of total empty rows gives IniciarContagem its total; then one Passo per row records
    // each frame.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("N"), TFieldType::ftInteger);
    rows.CreateDataSet();
    for (int i = 0; i < total; ++i) {
        rows.Append();
        rows.Post();
    }
    progress.IniciarContagem(rows);
    std::vector<int> frames;
    for (int i = 0; i < total; ++i) {
        progress.Passo();
        frames.push_back(progress.UltimoQuadro());
    }
    return frames;
}

} // namespace

// The frame is contagem * 100 / total, rounded half to even and capped at 100. For example, 1/8 =
// 12.5 gives 12, 3/8 = 37.5 gives 38 and 5/8 = 62.5 gives 62, while 2/300 = 0.67 gives 1. A total
// of 0 gives 100, and so does 6/5.
TEST(ProgressFrames, TheFrameIsThePercentageRoundedHalfToEvenAndCappedAt100) {
    const struct {
        int contagem, total, frame;
    } cases[] = {{1, 3, 33}, {2, 3, 67},  {3, 3, 100}, {1, 8, 12},  {3, 8, 38}, {5, 8, 62},
                 {0, 5, 0},  {6, 5, 100}, {1, 300, 0}, {2, 300, 1}, {1, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(TProgresso::Quadro(c.contagem, c.total), c.frame) << c.contagem << "/" << c.total;
}

TEST_F(Progress, ThreeStepsShowFrames33_67And100) {
    TProgresso progress(host, true);
    EXPECT_EQ(progress.UltimoQuadro(), 0);
    EXPECT_EQ(run(progress, 3), (std::vector<int>{33, 67, 100}));
}

// One step is a third of a percent, so the frame changes at steps 2, 5, 8 and so on: 100 changes,
// 3 steps apart, ending at 100.
TEST_F(Progress, WithATotalOf300TheFrameChangesEveryThirdStep) {
    TProgresso progress(host, false);
    EXPECT_EQ(progress.UltimoQuadro(), -1) << "no frame until asked";
    const std::vector<int> frames = run(progress, 300);
    std::vector<int> changedAt;
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i] != frames[i - 1])
            changedAt.push_back(int(i) + 1);
    ASSERT_EQ(changedAt.size(), 100u);
    for (size_t i = 1; i < changedAt.size(); ++i)
        EXPECT_EQ(changedAt[i] - changedAt[i - 1], 3);
    EXPECT_EQ(frames.back(), 100);
}

// Every frame from 0 to 100 must paint some non-white pixel in the square and differ from the
// frame before it.
TEST_F(Progress, NoFrameIsBlankAndNeighbouringFramesDiffer) {
    TProgresso progress(host, true);
    progress.SetTotal(100);
    QImage previous;
    for (int frame = 0; frame <= 100; ++frame) {
        progress.SetContagem(frame);
        const QImage shown = frameShown(progress).copy(progress.Painel()->Square());
        bool ink = false;
        for (int y = 0; y < shown.height() && !ink; ++y)
            for (int x = 0; x < shown.width() && !ink; ++x)
                ink = shown.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(ink) << frame;
        EXPECT_NE(shown, previous) << frame;
        previous = shown;
    }
}

// The panel always covers the whole area, and 24 pixels of its height are left out of the square.
// At 500x400 the room is 376 high, so the 300 square sits at x = 100 and y = 38. At 300x200 only
// 176 is left, and at 250x600 the width of 250 limits it; each square is centred in the space that
// remains.
TEST(ProgressSquare, TheSquareIs300PixelsWhenThereIsRoomElseWhatThePanelAllows) {
    const struct {
        QSize area;
        QRect square;
    } cases[] = {
        {{500, 400}, {100, (376 - 300) / 2, 300, 300}},
        {{300, 200}, {(300 - 176) / 2, 0, 176, 176}}, // lower than 324: the height minus 24
        {{250, 600}, {0, (576 - 250) / 2, 250, 250}},
    };
    for (const auto& c : cases) {
        QWidget area;
        area.resize(c.area);
        auto* host = new QWidget(&area);
        TProgresso progress(host, true);
        EXPECT_EQ(progress.Painel()->Square(), c.square) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(progress.Painel()->geometry(), area.rect());
    }
}

// While the panel shows, the host and its controls are hidden, and the host's text property
// follows the message. Percentage mode sets a 16-point font.
TEST_F(Progress, TheHostAndItsControlsHideMeanwhileAndComeBackWithFinalizar) {
    TProgresso progress(host, true);
    EXPECT_TRUE(host->isHidden());
    EXPECT_TRUE(edit->isHidden());
    EXPECT_EQ(host->property("text").toString(), QStringLiteral("Aguarde... Gerando Relatório"));
    EXPECT_EQ(progress.Legenda()->text(), QStringLiteral("Aguarde... Gerando Relatório"));
    progress.SetMensagem(QStringLiteral("Lendo pedidos"));
    EXPECT_EQ(progress.Legenda()->text(), QStringLiteral("Lendo pedidos"));
    EXPECT_EQ(host->property("text").toString(), QStringLiteral("Lendo pedidos"));
    progress.SetModoPorcentagem(true);
    EXPECT_EQ(host->font().pointSize(), 16);
    // Finalizar deletes the panel, shows again the controls it hid, sets the font back to 8 points
    // and clears the text.
    progress.Finalizar();
    EXPECT_FALSE(progress.Painel());
    EXPECT_FALSE(host->isHidden());
    EXPECT_FALSE(edit->isHidden());
    EXPECT_TRUE(hidden->isHidden()) << "a control hidden before stays hidden";
    EXPECT_EQ(host->font().pointSize(), 8);
    EXPECT_TRUE(host->property("text").toString().isEmpty());
}

// Bar mode uses a 12-point font, and the message goes to its own label while the legend keeps its
// default text.
TEST_F(Progress, BarModeAdvancesABarWithASmallMessage) {
    TProgresso progress(host, false);
    progress.SetModoPorcentagem(false);
    EXPECT_EQ(host->font().pointSize(), 12);
    progress.SetTotal(4);
    // The bar stays hidden until the first Passo; after two it shows 2 of 4.
    EXPECT_FALSE(progress.Barra()->isVisible());
    progress.Passo();
    progress.Passo();
    EXPECT_TRUE(progress.Barra()->isVisible());
    EXPECT_EQ(progress.Barra()->value(), 2);
    EXPECT_EQ(progress.Barra()->maximum(), 4);
    progress.SetMensagem(QStringLiteral("Gravando"));
    EXPECT_TRUE(progress.Mensagem()->isVisible());
    EXPECT_EQ(progress.Mensagem()->text(), QStringLiteral("Gravando"));
    EXPECT_EQ(progress.Legenda()->text(), QStringLiteral("Aguarde... Gerando Relatório"));
}

// Three rows have N > 2. The first query's count comes from the database, so the cursor stays on
// row 2, where Next left it. The trailing comment stops the count from wrapping the second query,
// so its rows are walked and it is left on the first row.
TEST_F(Progress, CountingAQueryAsksTheDatabaseOrElseWalksItsRows) {
    TempDatabase db(QStringLiteral("create table ITEM (N integer);\n"
                                   "insert into ITEM values (1);\ninsert into ITEM values (2);\n"
                                   "insert into ITEM values (3);\ninsert into ITEM values (4);\n"
                                   "insert into ITEM values (5);\n"),
                    QStringLiteral("progress"));
    const struct {
        const char* sql;
        int recNoAfter; // a walked query is left on its first row
    } cases[] = {
        {"select N from ITEM where N > :MINIMO", 2},
        {"select N from ITEM where N > :MINIMO -- the count cannot wrap a trailing comment", 1},
    };
    for (const auto& c : cases) {
        TSQLQuery query(nullptr, &db.connection());
        query.SetSQL(QLatin1String(c.sql));
        query.ParamByName(QStringLiteral("MINIMO")).setAsInteger(2);
        query.Open();
        query.Next();
        TProgresso progress(host, true);
        // The query is open and moved before the count, so its position afterwards shows which way
        // the count was made.
        progress.IniciarContagem(query);
        EXPECT_EQ(progress.Total(), 3) << c.sql;
        EXPECT_EQ(query.RecNo(), c.recNoAfter) << c.sql;
    }
}
