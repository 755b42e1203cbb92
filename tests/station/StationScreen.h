/*
 * Builds the main window, places the station window in it, shows and activates it and gives the
 * barcode field the focus, so a test can type as an operator would. Digitar and the accessors then
 * act on that live window and need the constructor to have found frm.
 */
#pragma once

#include "app/StationWindow.h"
#include "app/frmPrinc.h"
#include "components/uKxEdit.h"
#include "station/ScanEngine.h"
#include "station/UfrmAtuEtiqCxCol.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The main window with the station window in it, ready for the keyboard.
class Tela {
public:
    Tela() {
        frmPrinc.resize(1000, 700);
        CreateStationWindow(frmPrinc);
        frmPrinc.show();
        frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
        frmPrinc.activateWindow();
        // Keys go to the focused widget of the active window, so Digitar depends on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frmPrinc));
        if (frm)
            frm->edCodBar->setFocus();
    }
    // Clears the MDI area TfMdiChild holds before frmPrinc is destroyed.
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
    TScanEngine& Engine() const { return *frm->findChild<TScanEngine*>(QStringLiteral("ScanEngine")); }

    TfrmPrinc frmPrinc;
    QPointer<TfrmAtuEtiqCxCol> frm;
};
