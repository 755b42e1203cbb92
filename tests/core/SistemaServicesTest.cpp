/*
 * Exercises the services of a started system context over a real database: the server clock,
 * generator values, the cached representative acronym, the grid size parameter, settings reads,
 * the digit key filter and message boxes. Each test starts from the fixture's fresh context and
 * databases. It changes rows with plain SQL to see what the services then read.
 */
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "tests/fixtures/SistemaHome.h"

#include <gtest/gtest.h>

namespace {

class SistemaServices : public SistemaOnDatabaseTest {};

} // namespace

TEST_F(SistemaServices, ServerClockIsReadThroughTheConfigRow) {
    // Five seconds of slack let the server clock lag the local one slightly without failing.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime now = s.ServerDateTime();
    EXPECT_TRUE(now.isValid());
    EXPECT_GE(now, before);
    EXPECT_EQ(s.ServerDate(), now.date());

    exec(QStringLiteral("delete from CONFIG"));
    EXPECT_THROW(s.ServerDateTime(), ESistemaError) << "no row: no time, rather than a made-up one";
}

TEST_F(SistemaServices, NextGeneratorValueTakesOnlyPlainNames) {
    const qint64 first = s.NextGeneratorValue(QStringLiteral("COD_REPORTS"));
    EXPECT_EQ(s.NextGeneratorValue(QStringLiteral("COD_REPORTS")), first + 1);
    // The names are a query fragment, a statement chain, an empty name, one starting with a digit
    // and a quoted name. Each must be refused without advancing the generator.
    for (const char* name : {"COD_REPORTS, 100) from rdb$database union select gen_id(COD_REPORTS",
                             "COD_REPORTS; delete from PARAM", "", "1ABC", "\"COD_REPORTS\""})
        EXPECT_THROW(s.NextGeneratorValue(QLatin1String(name)), EDatabaseError) << name;
    EXPECT_EQ(s.NextGeneratorValue(QStringLiteral("COD_REPORTS")), first + 2) << "nothing else ran";
    EXPECT_THROW(s.NextGeneratorValue(QStringLiteral("NO_SUCH_GENERATOR")), EDatabaseError);
}

TEST_F(SistemaServices, RepresentativeAcronymIsReadOnceEvenWhenEmpty) {
    EXPECT_EQ(s.RepresentativeAcronym(), QString());
    exec(QStringLiteral("update CONFIG set SIGLAREP = 'ABC'"));
    EXPECT_EQ(s.RepresentativeAcronym(), QString()) << "cached for the life of the process";
    EXPECT_FALSE(s.SupplierSynchronised(7)) << "no acronym: never synchronised";

    // Reset drops the cached acronym. The new context needs its connections created and configured
    // before it reads CONFIG again and sees ABC.
    TSistema::Reset();
    TSistema& fresh = GetSistema();
    fresh.CreateConnections();
    fresh.ConfigureConnections();
    EXPECT_EQ(fresh.RepresentativeAcronym(), QStringLiteral("ABC"));
    exec(QStringLiteral("insert into SINC_FORNECEDORES values (7)"));
    EXPECT_TRUE(fresh.SupplierSynchronised(7));
    EXPECT_FALSE(fresh.SupplierSynchronised(8));
}

TEST_F(SistemaServices, GridSizeCountDefaultsToFifteen) {
    struct Case {
        const char* value; // nullptr: no row
        int expected;
    };
    // Worked cases: no row, zero, a non-number and empty all give 15. " 20 " is trimmed to 20, and
    // 12 is kept as it is.
    const Case cases[] = {{nullptr, 15}, {"0", 15}, {"x", 15}, {"", 15}, {" 20 ", 20}, {"12", 12}};
    for (const Case& c : cases) {
        // Cleared each round so only this case's own row, if any, is read.
        exec(QStringLiteral("delete from PARAM"));
        if (c.value)
            s.WriteParam(QStringLiteral("PRODUTO"), QStringLiteral("QTDE_NUMEROS_GRADE"),
                         QLatin1String(c.value));
        EXPECT_EQ(s.GridSizeCount(), c.expected) << (c.value ? c.value : "(no row)");
    }
}

TEST_F(SistemaServices, SmallServices) {
    EXPECT_EQ(s.TransactionId(), 1);
    EXPECT_EQ(s.ReadIniValue(QStringLiteral("banco"), QStringLiteral("BANCO")),
              QStringLiteral("DevartFireBird"));
    // A key missing from an existing section reads as the text ERRO, not as empty.
    EXPECT_EQ(s.ReadIniValue(QStringLiteral("Banco"), QStringLiteral("Nada")), QStringLiteral("ERRO"));
    db.home.write(QStringLiteral("Parametros.ini"), QStringLiteral("[Banco]\nBanco=Outro\n"));
    EXPECT_EQ(s.ReadIniValue(QStringLiteral("Banco"), QStringLiteral("Banco")), QStringLiteral("Outro"))
        << "the file is read again";
    EXPECT_EQ(s.Banco(), QStringLiteral("DevartFireBird")) << "the settings were read once";

    // Digits and backspace pass unchanged. Every other key, including the decimal comma and point,
    // is cleared to QChar(0).
    for (const char c : {'0', '9', '\b'}) {
        QChar key = QLatin1Char(c);
        s.DigitKeyFilter(key);
        EXPECT_EQ(key, QLatin1Char(c));
    }
    for (const char c : {'a', ',', '.', ' ', '\r'}) {
        QChar key = QLatin1Char(c);
        s.DigitKeyFilter(key);
        EXPECT_EQ(key, QChar(0)) << c;
    }

    // The scripted dialogs expect these titles and texts in this order, and they record each box's
    // icon for the checks below.
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("a"))
        .ExpectMessage(QStringLiteral("Erro"), QStringLiteral("e"));
    s.ShowAlert(QStringLiteral("a"));
    s.ShowError(QStringLiteral("e"));
    EXPECT_EQ(dialogs.Shown()[0].icon, TMsgIcon::Warning);
    EXPECT_EQ(dialogs.Shown()[1].icon, TMsgIcon::Error);
}
