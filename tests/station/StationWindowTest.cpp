// The station window on the demo's database, offscreen, opened the way the
// program opens it: the main window, then the station as its MDI child.
// Barcodes are typed into the real window and end with Enter.
#include "app/StationWindow.h"

#include "StationFixture.h"
#include "app/frmPrinc.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "db/SQLConnection.h"
#include "station/UfrmAtuEtiqCxCol.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kVerde(0, 128, 0);
const QColor kVermelho(255, 0, 0);

// The main window with the station window in it, ready for the keyboard.
class Tela {
public:
    Tela() {
        frmPrinc.resize(1000, 700);
        CreateStationWindow(frmPrinc);
        frmPrinc.show();
        frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
        frmPrinc.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frmPrinc));
        if (frm)
            frm->edCodBar->setFocus();
    }
    ~Tela() { TfMdiChild::SetMdiArea(nullptr); }

    QLineEdit& Campo(const char* name) const {
        auto* edit = frm->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        return *edit;
    }
    // Types into whatever has the focus, then Enter.
    void Digitar(const QString& barcode) const {
        QTest::keyClicks(QApplication::focusWidget(), barcode);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QColor CorMens() const { return frm->lbMens->palette().color(QPalette::WindowText); }

    TfrmPrinc frmPrinc;
    QPointer<TfrmAtuEtiqCxCol> frm;
};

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

    // The button, once clicked, holds the focus; Enter there scans the
    // edit's text too, and does not press the button.
    frm.edCodBar->setText(QStringLiteral("1412010202"));
    QTest::mouseClick(frm.btAtualizar, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), frm.btAtualizar);
    QTest::keyClick(frm.btAtualizar, Qt::Key_Return);
    EXPECT_EQ(frm.lbMens->text(), QStringLiteral("Etiqueta Atualizada."));
    EXPECT_EQ(tela.CorMens(), kVerde);
    EXPECT_EQ(QApplication::focusWidget(), frm.btAtualizar);
    EXPECT_EQ(frm.ceTotVol->text(), QStringLiteral("2"));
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
    // PARAM becomes a view whose one row cannot be read.
    TSQLConnection& db = station.erp.connection();
    db.ExecuteDirect(QStringLiteral("create table PARAM_DADOS (GRUPO_PA varchar(50), PARAM_PA varchar(50), "
                                    "VALOR_PA varchar(1000))"));
    db.ExecuteDirect(
        QStringLiteral("insert into PARAM_DADOS select GRUPO_PA, PARAM_PA, VALOR_PA from PARAM"));
    db.ExecuteDirect(QStringLiteral("drop table PARAM"));
    db.ExecuteDirect(
        QStringLiteral("create view PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) as select GRUPO_PA, PARAM_PA, "
                       "case when PARAM_PA = 'ALERTA_SONORO' then cast(cast(PARAM_PA as integer) as "
                       "varchar(10)) else VALOR_PA end from PARAM_DADOS"));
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

} // namespace
