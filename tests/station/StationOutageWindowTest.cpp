// The station window through a database outage, offscreen, on databases of
// the local Firebird server reached through a forwarder the test cuts and
// restores (the server is shared with other tests and stays up): the red
// band says since when and how many readings wait, barcodes go on being
// taken without a box each, and the replay when the database is back ends
// with one summary box and the band gone.
#include "ServerDatabases.h"
#include "StationScreen.h"
#include "TcpCut.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/TonePlayer.h"
#include "db/Exception.h"
#include "station/ScanJournal.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Orders = TGeneratedOrders;

const QColor kVermelho(255, 0, 0);
// Far beyond the longest pause between tries of the database; only a
// station that never reconnects reaches it.
constexpr int kReconexaoMs = 2 * 60 * 1000;

// The state row of a box without its code, which is all that tells boxes apart.
QString SemCodigo(const QString& row) {
    return row.section(QLatin1Char(' '), 1);
}

} // namespace

TEST(StationOutageWindow, TheBandCountsReadingsWhileTheDatabaseIsAwayAndTheReplayClearsIt) {
    const FirebirdServer local = FirebirdServer::local();
    if (!local.available)
        GTEST_SKIP() << local.reason.toStdString();
    TServerDatabases databases;
    try {
        databases.Create(local, 1);
    } catch (const Exception& e) {
        FAIL() << "creating the server databases: " << e.what();
    }
    TTcpCut cut(3050);
    SistemaHome home;
    databases.Through(cut.Port()).CreateStation(home.path(), QStringLiteral("01"));
    TScriptedDialogs dialogs{TScriptedDialogs::Mode::Lenient};
    TRecordingTonePlayer tones;
    const TFixedClock clock{QDateTime::currentDateTime()};
    TSistema& sistema = GetSistema();
    sistema.CreateConnections();
    sistema.ConfigureConnections();
    sistema.CreateDataModules();

    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    const QString online = Orders::Label(Orders::Order(0), 1, Orders::kReadBoxes + 1);
    const QStringList pendentes{Orders::Label(Orders::Order(0), 1, Orders::kReadBoxes + 2),
                                Orders::Label(Orders::Order(0), 1, Orders::kReadBoxes + 3)};
    tela.Digitar(online);
    ASSERT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_FALSE(frm.lbSemConexao->isVisible());
    const double volumes = frm.ceTotVol->value();

    cut.Cut();
    for (const QString& label : pendentes)
        tela.Digitar(label);
    const QString faixa =
        QStringLiteral("Sem conexão com o banco de dados desde %1 — 2 leitura(s) pendente(s)")
            .arg(clock.Now().toString(QStringLiteral("HH:mm:ss")));
    EXPECT_TRUE(frm.lbSemConexao->isVisible());
    EXPECT_EQ(frm.lbSemConexao->text(), faixa);
    // Red as painted, not only as set.
    EXPECT_EQ(frm.lbSemConexao->palette().color(QPalette::Window), kVermelho);
    EXPECT_EQ(frm.lbSemConexao->grab().toImage().pixelColor(1, 1), kVermelho);
    const TScanJournal journal(TScanJournal::DefaultFolder());
    QStringList esperando;
    for (const TJournalRecord& r : journal.Pendentes())
        esperando << r.barcode;
    EXPECT_EQ(esperando, pendentes);
    EXPECT_TRUE(frm.edCodBar->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar);
    // The band says it all: no box per reading.
    EXPECT_TRUE(dialogs.Shown().isEmpty()) << dialogs.Shown().value(0).text.toStdString();

    cut.Restore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown().isEmpty(); }, kReconexaoMs))
        << "the station never came back: " << frm.lbSemConexao->text().toStdString();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Shown().size(), 1) << dialogs.Shown().last().text.toStdString();
    EXPECT_EQ(dialogs.Shown()[0].caption, QStringLiteral("Leituras pendentes"));
    EXPECT_EQ(dialogs.Shown()[0].text, QStringLiteral("Leituras pendentes processadas: 2 aceita(s)."));
    EXPECT_FALSE(frm.lbSemConexao->isVisible());
    EXPECT_TRUE(journal.Pendentes().isEmpty());
    EXPECT_EQ(frm.ceTotVol->value(), volumes + 2);

    // Each box accepted once, and left as the one scanned online left its own.
    QMap<QString, int> aceitas;
    for (const TJournalRecord& r : journal.Read(clock.Now().date()).records)
        aceitas[r.barcode] += r.outcome == TJournalRecord::Accepted;
    const QStringList lidas = QStringList{online} + pendentes;
    for (const QString& label : lidas)
        EXPECT_EQ(aceitas.value(label), 1) << label.toStdString();
    const QStringList estado = databases.State();
    const int primeira = Orders::kReadBoxes; // box 9 of the first item
    ASSERT_GT(estado.size(), primeira + 2);
    EXPECT_TRUE(SemCodigo(estado[primeira]).startsWith(QStringLiteral("1 01 ")))
        << estado[primeira].toStdString();
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(SemCodigo(estado[primeira + i]), SemCodigo(estado[primeira]))
            << estado[primeira + i].toStdString();
    EXPECT_EQ(SemCodigo(estado[primeira + 3]).left(1), QStringLiteral("0")) << "box 12 was not read";
}
