// The station window on the demo's database, offscreen, opened the way the
// program opens it: the main window, then the station as its MDI child.
// Barcodes are typed into the real window and end with Enter.
#include "app/StationWindow.h"

#include "StationFixture.h"
#include "StationLabels.h"
#include "StationScreen.h"
#include "app/frmPrinc.h"
#include "components/QtDialogs.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "db/SQLConnection.h"
#include "station/ScanEngine.h"
#include "station/UfrmAtuEtiqCxCol.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QColor kVerde(0, 128, 0);
const QColor kVermelho(255, 0, 0);

// Verdicts longer than the panel at its designed font, the longest the
// station gives among them.
const char* const kVereditosLongos[] = {
    "Esse pedido não possui Programação e não será atualizado no Estoque de Produto Acabado.",
    "Código de barras deve ter pelo menos 10 digitos.",
    "Obrig. atualiz. de um setor agrup. no Setor 08.",
    "Obrigatório a atualização no Setor 01,02,03,04,05,06,07,08.",
    "Pedido Faturado não será baixado no estoque!",
    "FILIAL não configurada na ficha de produção.",
    "Código \"4120903\" com entrada em 31/12/2024.",
    "CódigoSemEspaçoAlgumQueNãoCabeNumaLinhaDoPainelDeVeredito",
};

// The bounds of the strongly red pixels of a picture.
QRect partesVermelhas(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 110 && c.blue() < 110)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The verdict as painted: what of it is outside the label, or cut at an
// edge of it, is lost.
void VereditoInteiro(const TfrmAtuEtiqCxCol& frm) {
    QLabel& mens = *frm.lbMens;
    const QWidget& painel = *mens.parentWidget();
    EXPECT_TRUE(painel.contentsRect().contains(mens.geometry())) << "the label lies inside its panel";
    const QRect tinta = partesVermelhas(mens.grab().toImage());
    ASSERT_FALSE(tinta.isEmpty());
    // Ink up to an edge is a text cut there.
    EXPECT_TRUE(mens.rect().adjusted(1, 1, -1, -1).contains(tinta))
        << "ink " << tinta.left() << "," << tinta.top() << " to " << tinta.right() << "," << tinta.bottom()
        << " in " << mens.width() << "x" << mens.height();
}

// Real message boxes, as the program shows them, while it lives.
class CaixasReais {
public:
    CaixasReais() : m_anterior(Dialogs::Install(&m_qt)) {}
    ~CaixasReais() { Dialogs::Install(m_anterior); }
    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

private:
    TQtDialogs m_qt;
    TDialogResponder* m_anterior;
};

// A hand-held reader: the label's characters, then Enter, into whatever
// has the keyboard, the open message box if there is one.
void Ler(const QString& etiqueta) {
    QWidget* caixa = QApplication::activeModalWidget();
    QWidget* alvo =
        caixa ? (caixa->focusWidget() ? caixa->focusWidget() : caixa) : QApplication::focusWidget();
    ASSERT_NE(alvo, nullptr);
    QTest::keyClicks(alvo, etiqueta);
    QTest::keyClick(alvo, Qt::Key_Return);
}

QString Atualizada(Station& station, qint64 caixa) {
    return station
        .Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = %1").arg(caixa))
        .toString();
}

TEST(StationWindow, AnAcceptedBoxIsShownInGreenAndCountedInTheDayTotals) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    ASSERT_NE(frm.SubWindow(), nullptr);
    EXPECT_EQ(frm.SubWindow()->mdiArea(), tela.frmPrinc.mdiArea);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Atualização de Código de Barras Caixas Coletivas"));
    // Before the first scan: no verdict, today's one box of the demo.
    EXPECT_FALSE(frm.lbMens->isVisible());
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("1"));
    EXPECT_EQ(frm.ceTotPar->text(), QStringLiteral("12"));

    tela.Digitar(QStringLiteral("1412010202"));

    EXPECT_TRUE(frm.lbMens->isVisible());
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_EQ(tela.CorMens(), kVerde);
    EXPECT_EQ(frm.lbMens->toolTip(), QStringLiteral("ETIQUETA ATUALIZADA."));
    const std::pair<const char*, QString> campos[] = {
        {"edPed", QStringLiteral("041201-001")},
        {"edVol", QStringLiteral("2")},
        {"edProd", QStringLiteral("21001 - SAPATO SOCIAL COURO PRETO")},
        {"edPadron", QStringLiteral("001 - PRETO - SOLA DE COURO")},
        {"edCli", QStringLiteral("001250 - LOJAS PASSARELA CALÇADOS LTDA")},
        {"edProg", QStringLiteral("000451")},
        {"edFicha", QStringLiteral("0001")},
        {"edTotParFicha", QStringLiteral("24 / 24")},
        {"edPar", QStringLiteral("12")},
        {"edNumeracao", QStringLiteral("38 39 40 41 42 43")},
        {"edGrade", QStringLiteral("01 02 03 03 02 01")},
    };
    for (const auto& [name, text] : campos)
        EXPECT_EQ(tela.Campo(name).text(), text) << name;
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("2"));
    EXPECT_EQ(frm.ceTotPar->text(), QStringLiteral("24"));
    EXPECT_TRUE(frm.edCodBar->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar);
    // The box is booked in the database, not only on the screen.
    EXPECT_FALSE(
        station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120102"))
            .isNull());

    // What the operator sees, for the record.
    const QImage shot = frm.SubWindow()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral(STATION_SCREENSHOT)));
}

// Rejections in red; Enter scans wherever the focus is and leaves it there;
// a label too short to read stays in the edit.
TEST(StationWindow, EnterAnywhereScansAndNeverMovesTheFocus) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    struct Case {
        const char* barcode;
        const char* verdict;
        const char* left; // in the edit afterwards
    };
    const Case cases[] = {
        {"", "Informe o código.", ""},
        {"412010106", "Código de barras deve ter pelo menos 10 digitos.", "412010106"},
        {"ABCDEFGHIJ", "Código inválido.", ""},
        {"1412010101", "Código já atualizado.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barcode);
        frm.edCodBar->clear();
        tela.Digitar(QString::fromUtf8(c.barcode));
        EXPECT_EQ(frm.lbMens->text(), QString::fromUtf8(c.verdict));
        EXPECT_EQ(tela.CorMens(), kVermelho);
        EXPECT_TRUE(frm.lbMens->isVisible());
        EXPECT_EQ(frm.edCodBar->text(), QString::fromUtf8(c.left));
        EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar);
    }

    // Clicking a read-only field leaves the focus in the barcode edit.
    QList<QWidget*> somenteLeitura{frm.ceTotVol, frm.ceTotPar};
    for (const char* name : {"edPed", "edVol", "edProd", "edPadron", "edCli", "edProg", "edFicha",
                             "edTotParFicha", "edPar", "edNumeracao", "edGrade"})
        somenteLeitura << &tela.Campo(name);
    for (QWidget* w : somenteLeitura) {
        QWidget* alvo = w->childAt(w->rect().center());
        QTest::mouseClick(alvo ? alvo : w, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar) << w->objectName().toStdString();
    }

    // A click on the button counts and leaves the focus in the edit: the
    // next label's digits and its Enter are a scan, not "Informe o código.".
    QTest::mouseClick(frm.btAtualizar, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), frm.edCodBar);
    tela.Digitar(QStringLiteral("1412010202"));
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_EQ(tela.CorMens(), kVerde);
    EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar);
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("2"));
    // Focus put elsewhere in the main window comes back to the edit.
    tela.frmPrinc.mdiArea->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), frm.edCodBar);
    // Other keys go to the focused control: typed into the edit, not scanned.
    frm.edCodBar->setFocus();
    QTest::keyClicks(frm.edCodBar, QStringLiteral("12345678901234567890123"));
    EXPECT_EQ(frm.edCodBar->text(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
}

// "Atualizar" counts again what was updated today, also by another station
// on the same conveyor.
TEST(StationWindow, AtualizarCountsBoxesUpdatedElsewhere) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    station.Exec(QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = current_timestamp, ESTEIRA_CX = '01' "
                                "where CODIGO_CX = 4120103"));
    const qint64 pares =
        station.Value(QStringLiteral("select QTDEPAR_CX from CODCXCOLET where CODIGO_CX = 4120103"))
            .toLongLong();
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("1"));
    QTest::mouseClick(frm.btAtualizar, Qt::LeftButton);
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("2"));
    EXPECT_EQ(frm.ceTotPar->value(), double(12 + pares));
    EXPECT_FALSE(frm.lbMens->isVisible()); // counting is not a verdict
}

TEST(StationWindow, LabelsShowWhatTheStationIsSetUpFor) {
    struct Case {
        const char* name;
        const char* ini;
        const char* totParFicha;
        bool injetora;
        const char* esteira; // empty: hidden
        const char* colecao; // empty: hidden
        bool ticketPairs;
    };
    const Case cases[] = {
        {"injection line of a collection", "[LOCAL]\nINJETORA=S\n[COLECAO]\nCODIGO=PV\n", "N", true, "",
         "Coleção: PV", false},
        {"conveyor; lower-case s is no injection line", "[LOCAL]\nINJETORA=s\n[ESTEIRA]\nCODESTEIRA=01\n",
         "S", false, "Esteira: 01", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station(QString(), QString::fromUtf8(c.ini));
        station.SetParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("EXIBIR_TOT_PAR_FICHA"),
                         QString::fromLatin1(c.totParFicha));
        Tela tela;
        ASSERT_NE(tela.frm, nullptr);
        TfrmAtuEtiqCxCol& frm = *tela.frm;
        EXPECT_EQ(frm.lbInjetora->isVisible(), c.injetora);
        EXPECT_EQ(frm.lbEsteira->isVisible(), *c.esteira != '\0');
        EXPECT_EQ(frm.lbEsteira->text(), QString::fromUtf8(c.esteira));
        EXPECT_EQ(frm.lbColecao->isVisible(), *c.colecao != '\0');
        EXPECT_EQ(frm.lbColecao->text(), QString::fromUtf8(c.colecao));
        EXPECT_EQ(frm.lbTotParFicha->isVisible(), c.ticketPairs);
        EXPECT_EQ(tela.Campo("edTotParFicha").isVisible(), c.ticketPairs);
        EXPECT_FALSE(frm.lbMens->isVisible());
    }
}

// The settings cannot be read: the error is shown and the station never
// opens; the main window stays.
TEST(StationWindow, ASettingsFailureClosesTheStation) {
    Station station;
    MakeParamKeyFail(station.erp.connection(), QStringLiteral("ALERTA_SONORO"));
    TfrmPrinc frmPrinc;
    CreateStationWindow(frmPrinc);
    QPointer<TfrmAtuEtiqCxCol> frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
    ASSERT_FALSE(frm.isNull());
    EXPECT_TRUE(station.BoxTexts().contains(QStringLiteral("Ocorreu um erro ao Carregar os Parâmetros.")));
    EXPECT_TRUE(frm->isHidden());
    EXPECT_TRUE(frmPrinc.mdiArea->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    TfMdiChild::SetMdiArea(nullptr);
}

// Carriage return, keypad Enter and line feed each end a barcode; none of
// them leaves the code in the edit for the next one to pile onto.
TEST(StationWindow, EveryReaderTerminatorEndsABarcode) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    struct Case {
        const char* name;
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"carriage return", Qt::Key_Return, "\r", Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier},
        {"line feed (Ctrl+J)", Qt::Key_J, "\n", Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.lbMens->clear();
        QTest::keyClicks(frm.edCodBar, QStringLiteral("1412010101"));
        QTest::sendKeyEvent(QTest::Click, frm.edCodBar, c.key, QString::fromLatin1(c.text), c.modifiers);
        EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Código já atualizado."));
        EXPECT_TRUE(frm.edCodBar->text().isEmpty());
    }
}

// However long the verdict and whatever font the machine gives for "Times
// New Roman", every word of it is inside the panel; the size grid stays in
// columns.
TEST(StationWindow, ALongVerdictIsShownWhole) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    for (const char* name : {"edNumeracao", "edGrade"})
        EXPECT_TRUE(QFontInfo(tela.Campo(name).font()).fixedPitch()) << name;
    for (const char* texto : kVereditosLongos) {
        SCOPED_TRACE(texto);
        tela.Engine().MostrarErro(QString::fromUtf8(texto));
        ASSERT_EQ(frm.lbMens->text(), QString::fromUtf8(texto));
        VereditoInteiro(frm);
    }

    // A real one: the demo's ticket without a stock branch.
    tela.Digitar(Label10(4120903));
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("FILIAL não configurada na ficha de produção."));
    VereditoInteiro(frm);
    const QImage shot = frm.SubWindow()->grab().toImage();
    const QString file = QStringLiteral(STATION_SCREENSHOT)
                             .replace(QStringLiteral(".png"), QStringLiteral("-long-verdict.png"));
    EXPECT_TRUE(shot.save(file)) << qPrintable(file);
}

// A burst of labels where the second raises an alert: the third label's
// digits and Enter reach the box. Its Enter closes the box, the box's text
// stays in the station, and the third label is scanned once the second's
// scan is over; the fourth follows as usual.
TEST(StationWindow, ALabelReadWhileABoxIsOpenIsScannedWhenTheBoxCloses) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    CaixasReais caixas;
    bool caixaAberta = false;

    Ler(Label10(4120102));
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        caixaAberta = box != nullptr;
        if (box)
            Ler(Label10(4120103));
    });
    Ler(Label12(4121201)); // booked on no ticket: an alert
    ASSERT_TRUE(caixaAberta);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the reader's Enter closed the box";
    EXPECT_TRUE(frm.lbAviso->isVisible());
    EXPECT_EQ(frm.lbAviso->text(),
              QStringLiteral("Alerta: A etiqueta coletiva atualizada não possui Programação/Ficha e não será "
                             "atualizada no Produção Setor."));
    EXPECT_FALSE(Atualizada(station, 4120103).isEmpty()) << "the third label was scanned";
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_TRUE(frm.edCodBar->text().isEmpty());

    EXPECT_EQ(tela.frmPrinc.focusWidget(), frm.edCodBar) << "the keyboard goes back to the edit";
    tela.frmPrinc.activateWindow(); // as the window manager does once the box is gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela.frmPrinc));
    Ler(Label10(4120402));
    EXPECT_FALSE(Atualizada(station, 4120402).isEmpty()) << "the fourth label was scanned";
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("4"));
    EXPECT_TRUE(frm.lbAviso->isVisible()) << "the box's text stays until the operator clicks it";
    QTest::mouseClick(frm.lbAviso, Qt::LeftButton);
    EXPECT_FALSE(frm.lbAviso->isVisible());
}

// A box that asks is for the operator: a label read into it leaves it open
// and is scanned once the operator has answered.
TEST(StationWindow, ALabelReadIntoAQuestionWaitsForTheAnswer) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    CaixasReais caixas;
    bool abertaDepoisDaLeitura = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        Ler(Label10(4120103));
        abertaDepoisDaLeitura = box->isVisible();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(Dialogs::Confirm(QStringLiteral("Continuar?")));
    EXPECT_TRUE(abertaDepoisDaLeitura);
    EXPECT_TRUE(Atualizada(station, 4120103).isEmpty()) << "not while the question is open";
    QCoreApplication::processEvents();
    EXPECT_FALSE(Atualizada(station, 4120103).isEmpty());
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_FALSE(frm.lbAviso->isVisible());
}

// The operator closes a box while a label is half read: its first digits
// are not lost, they go to the edit, where the rest of the label follows.
TEST(StationWindow, DigitsReadIntoABoxClosedByHandGoToTheEdit) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    TfrmAtuEtiqCxCol& frm = *tela.frm;
    CaixasReais caixas;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QTest::keyClicks(box->focusWidget(), QStringLiteral("14120"));
        box->buttons().first()->click();
    });
    Dialogs::Alert(QStringLiteral("Verifique a impressora."));
    EXPECT_EQ(frm.edCodBar->text(), QStringLiteral("14120"));
    EXPECT_FALSE(frm.lbAviso->isVisible()) << "the operator read this one";
    tela.frmPrinc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela.frmPrinc));
    tela.Digitar(QStringLiteral("10301"));
    EXPECT_FALSE(Atualizada(station, 4120103).isEmpty());
}

// Ctrl+W and Ctrl+F4 leave the station open; once closed with its close
// button, or minimized, the main window's menu brings it back.
TEST(StationWindow, ShortcutsDoNotCloseTheStationAndTheMenuBringsItBack) {
    Station station;
    Tela tela;
    ASSERT_NE(tela.frm, nullptr);
    for (const QKeySequence& atalho :
         {QKeySequence(Qt::CTRL + Qt::Key_W), QKeySequence(Qt::CTRL + Qt::Key_F4)}) {
        SCOPED_TRACE(atalho.toString().toStdString());
        QTest::keySequence(tela.frm->edCodBar, atalho);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(tela.frm.isNull());
        EXPECT_TRUE(tela.frm->isVisible());
    }

    tela.frm->Minimizar();
    ASSERT_FALSE(tela.frm->isVisible());
    tela.frmPrinc.mmAtuEtiqCxCol->trigger();
    EXPECT_TRUE(tela.frm->isVisible());

    tela.frm->SubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(tela.frm.isNull());
    tela.frmPrinc.mmAtuEtiqCxCol->trigger();
    QPointer<TfrmAtuEtiqCxCol> outra = tela.frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
    ASSERT_FALSE(outra.isNull());
    EXPECT_TRUE(outra->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), outra->edCodBar);
    delete outra->SubWindow();
}

// The station sits in the middle of the main window however that is sized;
// set to, it fills the main window: every font and panel grows by one
// factor, and each verdict carries a mark that needs no colour.
TEST(StationWindow, TheStationIsCentredAndGrowsToFillTheMainWindowWhenSetTo) {
    const auto centrada = [](const TfrmAtuEtiqCxCol& frm) {
        const QRect area = frm.SubWindow()->mdiArea()->viewport()->rect();
        const QPoint folga = frm.SubWindow()->geometry().center() - area.center();
        return folga.manhattanLength() <= 2;
    };
    {
        SCOPED_TRACE("standard");
        Station station;
        TfrmPrinc frmPrinc;
        CreateStationWindow(frmPrinc);
        auto* frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
        ASSERT_NE(frm, nullptr);
        frmPrinc.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmPrinc));
        EXPECT_TRUE(centrada(*frm));
        frmPrinc.showNormal();
        frmPrinc.resize(1300, 900);
        EXPECT_TRUE(centrada(*frm));
        EXPECT_EQ(frm->size(), QSize(772, 448)) << "the standard look stays as designed";
        EXPECT_EQ(frm->lbMens->font().pixelSize(), 40);
        TfMdiChild::SetMdiArea(nullptr);
    }
    SCOPED_TRACE("filling the main window");
    Station station(QString(), Station::DemoIni() + QStringLiteral("\n[TELA]\nAMPLIAR=S\n"));
    TfrmPrinc frmPrinc;
    frmPrinc.resize(1366, 768);
    CreateStationWindow(frmPrinc);
    frmPrinc.show();
    auto* frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
    ASSERT_NE(frm, nullptr);
    const QSize area = frmPrinc.mdiArea->viewport()->size();
    const QSize janela = frm->SubWindow()->size();
    EXPECT_TRUE(janela.width() >= area.width() - 2 || janela.height() >= area.height() - 2)
        << janela.width() << "x" << janela.height() << " in " << area.width() << "x" << area.height();
    EXPECT_TRUE(janela.width() <= area.width() && janela.height() <= area.height());
    EXPECT_TRUE(centrada(*frm));
    const double fator = frm->height() / 448.0;
    EXPECT_GT(fator, 1.4);
    EXPECT_NEAR(frm->width() / 772.0, fator, 0.01);
    EXPECT_NEAR(frm->lbMens->font().pixelSize(), 40 * fator, 1);
    EXPECT_NEAR(frm->edCodBar->font().pixelSize(), 16 * fator, 1);
    EXPECT_NEAR(frm->lbMens->parentWidget()->height(), 56 * fator, 1);
    EXPECT_NEAR(frm->btAtualizar->parentWidget()->height(), 61 * fator, 1);

    frmPrinc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frmPrinc));
    QTest::keyClicks(frm->edCodBar, QStringLiteral("1412010202"));
    QTest::keyClick(frm->edCodBar, Qt::Key_Return);
    EXPECT_EQ(frm->lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_TRUE(frm->lbMarca->isVisible());
    EXPECT_EQ(frm->lbMarca->text(), QStringLiteral("✓"));
    frm->findChild<TScanEngine*>()->MostrarErro(QString::fromUtf8(kVereditosLongos[0]));
    EXPECT_EQ(frm->lbMarca->text(), QStringLiteral("✗"));
    EXPECT_EQ(frm->lbMarca->palette().color(QPalette::WindowText), kVermelho);
    VereditoInteiro(*frm);
    TfMdiChild::SetMdiArea(nullptr);
}

} // namespace
