#pragma once

#include "framework/UFMdiChild.h"
#include "tests/fixtures/SistemaHome.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

// A main window with an MDI area that screens are shown in, over an
// installation without a database.
class MdiFixture : public ::testing::Test {
protected:
    explicit MdiFixture(const QString& parametros = QStringLiteral(
                            "[Banco]\nBanco=DevartFireBird\n[CodigoDaEmpresa]\nCodEmpresa=PARVIK\n"))
        : home(parametros) {
        main.setCentralWidget(area);
        main.resize(800, 600);
        TfMdiChild::SetMdiArea(area);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~MdiFixture() override { TfMdiChild::SetMdiArea(nullptr); }

    SistemaHome home;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};
