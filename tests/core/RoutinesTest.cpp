/*
 * Tests the free routines and the TServicos and TContaContabil helpers table by table. They cover
 * taxpayer-number masks and check digits, text cleaning for print and HTML, padding and splitting,
 * code-page digests and hex decoding, time building and business days, the numeric key filter,
 * file versions, copying a dataset's field look, and account codes. Most tests need no database.
 * The ContaContabil fixtures open one through SistemaOnDatabase and write the format under
 * COD_CONTABIL/FORMATO before each TContaContabil is built.
 */
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(TaxpayerNumbers, FormatAndStripByDigitCount) {
    struct Case {
        const char* text;
        const char* digits;
        const char* formatted;
    };
    // Both strip functions keep only ASCII digits, so letters and accented text vanish.
    // formataCGCCPF then masks by digit count: 11 digits as 123.456.789-09, 14 as
    // 12.345.678/0001-95, and any other count as the bare digits.
    const Case cases[] = {
        {"12345678909", "12345678909", "123.456.789-09"},
        {" 123.456.789-09 ", "12345678909", "123.456.789-09"},
        {"12345678000195", "12345678000195", "12.345.678/0001-95"},
        {"12.345.678/0001-95", "12345678000195", "12.345.678/0001-95"},
        {"1234567890123", "1234567890123", "1234567890123"},
        {"abc", "", ""},
        {"", "", ""},
        {"CPF: 1a2b3", "123", "123"},
        {"ção 1", "1", "1"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(desFormataCGCCPF(text), QLatin1String(c.digits)) << c.text;
        EXPECT_EQ(ApenasDigitos(text), QLatin1String(c.digits)) << c.text;
        EXPECT_EQ(formataCGCCPF(text), QLatin1String(c.formatted)) << c.text;
    }
    EXPECT_EQ(FormatarCPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(FormatarCNPJ(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormatarCPF(QStringLiteral("1234")), QStringLiteral("123.4")) << "a short number is not padded";
    EXPECT_EQ(FormatarCNPJ(QString()), QString());
}

TEST(TaxpayerNumbers, ValidityFollowsTheCheckDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A value can pass only with 11 or 14 digits after stripping, and only when both check digits
    // match; changing the last digit of 529.982.247-25 makes it fail. Eleven equal digits also
    // pass here.
    const Case cases[] = {
        {"123.456.789-09", true},      {"12345678909", true},
        {"12345678900", false},        {"12345678919", false},
        {"1234567890", false},         {"123456789", false},
        {"00000000000", true},         {"11111111111", true},
        {"12.345.678/0001-95", true},  {"11.222.333/0001-81", true},
        {"11.222.333/0001-80", false}, {"1122233300018", false},
        {"112223330001810", false},    {"", false},
        {"12345678", false},           {"529.982.247-25", true},
        {"529.982.247-26", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CgcCpfValido(QLatin1String(c.text)), c.valid) << c.text;
}

TEST(TextRoutines, CleaningForPrintAndHtml) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // LimparTexto turns line breaks and tabs into single blanks, trims the result and strips
    // accents. It writes º, °, § and ª as letters, drops the acute mark, and turns characters it
    // has no mapping for, such as € and ñ, into blanks.
    const Case limpar[] = {
        {"palavra1\r\npalavra2", "palavra1 palavra2"},
        {"  \r\n início", "inicio"},
        {"a\t b", "a b"},
        {"a \r b", "a b"},
        {"Nº 5 § 2, 1ª vez, 50° C", "No 5 Par. 2, 1a vez, 50o C"},
        {"d´água", "dagua"},
        {"€uro ñ", " uro  "},
        {"AÇÃO é", "ACAO e"},
        {"", ""},
    };
    for (const Case& c : limpar)
        EXPECT_EQ(LimparTexto(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;

    // TextoParaHtml escapes the five markup characters and strips Portuguese accents. Any other
    // non-ASCII character becomes a decimal entity of its code point, and a surrogate pair becomes
    // one entity. Whitespace is collapsed and trimmed, and & is escaped even inside an existing
    // entity.
    const Case html[] = {
        {"Ação & \"x\"", "Acao &amp; &quot;x&quot;"},
        {"<b>'é'</b>", "&lt;b&gt;&#39;e&#39;&lt;/b&gt;"},
        {"  a\r\n  b  ", "a b"},
        {"€ ñ º", "&#8364; &#241; &#186;"},
        {"&amp;", "&amp;amp;"},
        {"\xf0\x9f\x98\x80", "&#128512;"},
    };
    for (const Case& c : html)
        EXPECT_EQ(TextoParaHtml(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;

    // Only runs of blanks collapse, tabs stay as they are, and the ends are trimmed.
    const Case espacos[] = {{"  a   b  c ", "a b c"}, {"a\t\tb", "a\t\tb"}, {"   ", ""}, {"a b", "a b"}};
    for (const Case& c : espacos)
        EXPECT_EQ(RemoverEspacosDuplos(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;

    // RemoverAcentos maps only the listed Portuguese accents and leaves è and ñ.
    // RemoverAcentosEspeciais strips ã and ç the same way, turns è and ñ into blanks, and keeps
    // the tilde.
    EXPECT_EQ(RemoverAcentos(QStringLiteral("áÁâÂãÃàÀéÉêÊíÍóÓõÕôÔúÚüÜçÇ è ñ")),
              QStringLiteral("aAaAaAaAeEeEiIoOoOoOuUuUcC è ñ"));
    EXPECT_EQ(RemoverAcentosEspeciais(QStringLiteral("Ação è~ñ")), QStringLiteral("Acao  ~ "));
}

TEST(TextRoutines, ZerosPiecesAndLiterals) {
    // CompletarZeros pads on the left up to the width. It does not cut a longer text and leaves
    // the text alone for a negative width.
    EXPECT_EQ(CompletarZeros(QStringLiteral("42"), 5), QStringLiteral("00042"));
    EXPECT_EQ(CompletarZeros(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(CompletarZeros(QString(), 3), QStringLiteral("000"));
    EXPECT_EQ(CompletarZeros(QStringLiteral("7"), -1), QStringLiteral("7"));

    QStringList list{QStringLiteral("antes")};
    // SepararTexto appends to the list it is given, trims each piece and skips empty ones, so " a;
    // b;;c ; ;" adds a, b and c after antes.
    SepararTexto(QStringLiteral(" a; b;;c ; ;"), QLatin1Char(';'), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("antes"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("c")}));

    EXPECT_EQ(QuotedStr(QStringLiteral("D'Avila")), QStringLiteral("'D''Avila'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
}

TEST(TextRoutines, DigestsAndEncodingsUseTheWindowsCodePage) {
    // Text becomes Windows code-page bytes before hashing or encoding, so the expected digest and
    // Base64 follow that code page and not UTF-8.
    EXPECT_EQ(ResumoHex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(ResumoHex(QStringLiteral("Ação")), QStringLiteral("daf4aafc372034ac811a65ef08fb86e0"));
    EXPECT_EQ(CodificarBase64(QStringLiteral("Ação")), QStringLiteral("Qefjbw=="));
    EXPECT_EQ(CodificarBase64(QString()), QString());

    struct Case {
        const char* hex;
        QString text;
    };
    // Hex digits are read in pairs, in either case. A non-hex character ends a half pair with the
    // value of its single digit, and a half pair left at the end is dropped. Text with no digits,
    // such as zz, gives empty text.
    const Case cases[] = {
        {"414243", QStringLiteral("ABC")},
        {"4a4B", QStringLiteral("JK")},
        {"41 4", QStringLiteral("A")},   // a half pair at the end is dropped
        {"4 1", QStringLiteral("\x04")}, // a blank ends a half pair: one character
        {"4g41", QStringLiteral("\x04") + QStringLiteral("A")},
        {"e780", QStringLiteral("ç€")},
        {"", QString()},
        {"zz", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexParaTexto(QLatin1String(c.hex)), c.text) << c.hex;
}

TEST(DateRoutines, TimeOfDayAndNextBusinessDay) {
    const QDate leap(2024, 2, 29);
    EXPECT_EQ(DataHora(13, 45, 10, leap), QDateTime(leap, QTime(13, 45, 10)));
    EXPECT_EQ(DataHora(0, 0, 0, leap).time().msec(), 0);
    struct Bad {
        int h, m, s;
        bool range; // else a time of day that does not exist
    };
    // A component outside the 0..65535 range throws ERangeError. A value inside that range that
    // makes no time of day throws EConvertError.
    const Bad bad[] = {{65536, 0, 0, true}, {0, -1, 0, true},   {0, 0, 70000, true},
                       {24, 0, 0, false},   {23, 60, 0, false}, {0, 0, 65535, false}};
    for (const Bad& b : bad) {
        if (b.range)
            EXPECT_THROW(DataHora(b.h, b.m, b.s, leap), ERangeError) << b.h << ":" << b.m << ":" << b.s;
        else
            EXPECT_THROW(DataHora(b.h, b.m, b.s, leap), EConvertError) << b.h << ":" << b.m << ":" << b.s;
    }

    struct Case {
        QDate day, expected;
    };
    // Saturdays and Sundays move to the following Monday, across a year end too, and weekdays come
    // back unchanged.
    const Case cases[] = {
        {QDate(2024, 6, 1), QDate(2024, 6, 3)}, // Saturday
        {QDate(2024, 6, 2), QDate(2024, 6, 3)}, // Sunday
        {QDate(2024, 6, 3), QDate(2024, 6, 3)}, // Monday
        {QDate(2024, 5, 31), QDate(2024, 5, 31)}, {QDate(2023, 12, 30), QDate(2024, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProximoDiaUtil(c.day), c.expected) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(KeyRoutines, NumericKeyFilter) {
    struct Case {
        QChar key;
        bool comma;
        QChar expected;
    };
    // Digits and backspace (8) pass, and a comma passes only when allowed. Anything else,
    // including a non-ASCII digit and Enter, becomes character 0.
    const Case cases[] = {
        {QLatin1Char('5'), false, QLatin1Char('5')},
        {QChar(8), false, QChar(8)},
        {QLatin1Char(','), false, QChar(0)},
        {QLatin1Char(','), true, QLatin1Char(',')},
        {QLatin1Char('.'), true, QChar(0)},
        {QLatin1Char('a'), true, QChar(0)},
        {QChar(0x0663), false, QChar(0)}, // an Arabic-Indic three is not a key the codes take
        {QLatin1Char('\r'), false, QChar(0)},
    };
    for (const Case& c : cases) {
        QChar key = c.key;
        FiltrarTeclaNumerica(key, c.comma);
        EXPECT_EQ(key, c.expected) << c.key.unicode();
    }
    EXPECT_FALSE(TeclaPressionada(0x11)) << "no window system here: nothing is down";
}

TEST(VersionRoutines, OnlyTheProgramFileHasAVersion) {
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    // A QCoreApplication must exist for applicationFilePath to name the running program.
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    // The full version is four dotted numbers, the short form is the first three, and
    // NumeroRelease is the third as an int. A file without version data and a missing file both
    // throw EOSError.
    const QString full = VersaoArquivo(program, true);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(full).hasMatch())
        << full.toStdString();
    EXPECT_EQ(VersaoArquivo(program, false), full.section(QLatin1Char('.'), 0, 2));
    EXPECT_EQ(NumeroRelease(program), full.section(QLatin1Char('.'), 2, 2).toInt());
    EXPECT_THROW(VersaoArquivo(QStringLiteral("/etc/hostname"), true), EOSError);
    EXPECT_THROW(NumeroRelease(QStringLiteral("/no/such/file")), EOSError);
}

TEST(Servicos, EmptinessAndTaxpayerForms) {
    const TServicos servicos;
    // Vazio treats blank-only text as empty. ApenasNumeros and FormatarCGCCPF give the same
    // results as the free functions above for these inputs.
    EXPECT_TRUE(servicos.Vazio(QString()));
    EXPECT_TRUE(servicos.Vazio(QStringLiteral(" \t ")));
    EXPECT_FALSE(servicos.Vazio(QStringLiteral(" a")));
    EXPECT_EQ(servicos.ApenasNumeros(QStringLiteral("123.456-7")), QStringLiteral("1234567"));
    EXPECT_EQ(servicos.ApenasNumeros(QString()), QString());
    EXPECT_EQ(servicos.FormatarCGCCPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(servicos.FormatarCGCCPF(QString()), QString());
}

TEST(Servicos, FieldsTakeTheLookOfTheirSourceUnlessTaggedOut) {
    auto makeSet = [](TClientDataSet& set) {
        set.FieldDefs().Add(QStringLiteral("VALOR"), TFieldType::ftBCD);
        set.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
        set.FieldDefs().Add(QStringLiteral("NOME"), TFieldType::ftString, 20);
        set.FieldDefs().Add(QStringLiteral("OBS"), TFieldType::ftString, 20);
        set.CreateDataSet();
    };
    TClientDataSet origem;
    TClientDataSet destino;
    makeSet(origem);
    makeSet(destino);
    TClientField& valor = origem.FieldByName(QStringLiteral("VALOR"));
    valor.SetDisplayLabel(QStringLiteral("Valor"));
    valor.SetDisplayFormat(QStringLiteral("###,##0.00"));
    valor.SetEditFormat(QStringLiteral("0.00"));
    valor.SetAlignment(Qt::AlignRight);
    valor.SetDisplayWidth(12);
    TClientField& data = origem.FieldByName(QStringLiteral("DATA"));
    data.SetDisplayFormat(QStringLiteral("dd/mm/yy"));
    data.SetEditMask(QStringLiteral("!99/99/00;1;_"));
    TClientField& nome = origem.FieldByName(QStringLiteral("NOME"));
    nome.SetVisible(false);
    nome.SetDisplayFormat(QStringLiteral("ignored for text"));
    nome.SetOnGetText([](const TClientField&, const QVariant& v) { return v.toString().toUpper(); });
    origem.FieldByName(QStringLiteral("OBS")).SetDisplayLabel(QStringLiteral("Observação"));
    // Tag -1 on a destination field keeps it out of the copy, so OBS keeps its default label.
    destino.FieldByName(QStringLiteral("OBS")).SetTag(-1);

    // For matching fields, the copy takes the label, display and edit formats, alignment, width,
    // edit mask, visibility and text handler. Formats go only to numeric and date fields.
    TServicos().CopiarPropriedadesCampos(origem, destino);

    const TClientField& v = destino.FieldByName(QStringLiteral("VALOR"));
    EXPECT_EQ(v.DisplayLabel(), QStringLiteral("Valor"));
    EXPECT_EQ(v.DisplayFormat(), QStringLiteral("###,##0.00"));
    EXPECT_EQ(v.EditFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(v.Alignment(), Qt::AlignRight);
    EXPECT_EQ(v.DisplayWidth(), 12);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("DATA")).DisplayFormat(), QStringLiteral("dd/mm/yy"));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("DATA")).EditMask(), QStringLiteral("!99/99/00;1;_"));
    TClientField& n = destino.FieldByName(QStringLiteral("NOME"));
    EXPECT_FALSE(n.Visible());
    EXPECT_TRUE(n.DisplayFormat().isEmpty()) << "formats go to numbers and dates only";
    destino.Append();
    n.setAsString(QStringLiteral("sapato"));
    EXPECT_EQ(n.DisplayText(), QStringLiteral("SAPATO")) << "the source's text handler came along";
    EXPECT_EQ(destino.FieldByName(QStringLiteral("OBS")).DisplayLabel(), QStringLiteral("OBS"))
        << "a field tagged -1 keeps its own look";
}

namespace {

class ContaContabil : public ::testing::Test {
protected:
    explicit ContaContabil(const QString& extra = {}) : db(extra) {}
    void setFormat(const QString& format) {
        // Writes under COD_CONTABIL, the group TContaContabil reads, not the CONTA_CONTABIL that
        // ParamStore's AccountFormat uses.
        GetSistema().WriteParam(QStringLiteral("COD_CONTABIL"), QStringLiteral("FORMATO"), format);
    }
    SistemaOnDatabase db;
};

class ContaContabilFromIni : public ContaContabil {
protected:
    ContaContabilFromIni() : ContaContabil(QStringLiteral("[CODIGO DE CLASSIFICACAO]\nFORMATO=0102\n")) {}
};

} // namespace

TEST_F(ContaContabil, FormatsCodesThatEndOnALevel) {
    // The blanks around the format are ignored. With levels of 1, 2 and 3, only codes of 1, 3 or 6
    // digits end on a level: 123 gives 1.23, while 12 and 1234567 give empty text. Mascara builds
    // 9.99.999;0; from the same widths.
    setFormat(QStringLiteral(" 010203 "));
    TContaContabil conta;
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {{"123456", "1.23.456"}, {"123", "1.23"}, {"1", "1"}, {"12", ""}, {"", ""},
                          {"1234567", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(conta.FormatarConta(QLatin1String(c.code)), QLatin1String(c.expected)) << c.code;
    EXPECT_EQ(conta.Mascara(), QStringLiteral("9.99.999;0;"));

    setFormat(QStringLiteral("0102"));
    EXPECT_EQ(conta.FormatarConta(QStringLiteral("123456")), QStringLiteral("1.23.456"))
        << "the format is read once per object";
    // A new object reads the changed format 0102.
    EXPECT_EQ(TContaContabil().FormatarConta(QStringLiteral("123")), QStringLiteral("1.23"));
}

TEST_F(ContaContabil, BadFormatsSayWhy) {
    struct Case {
        const char* format;
        const char* box; // nullptr: a conversion error instead
    };
    // An empty or ERRO format shows the not-found box, and an odd length such as 01020 shows the
    // invalid box; both return the code unchanged. A non-digit pair throws EConvertError without a
    // box.
    const Case cases[] = {
        {"", "Formato da conta contábil não encontrado no arquivo de parametros."},
        {"ERRO", "Formato da conta contábil não encontrado no arquivo de parametros."},
        {"01020", "Formato da conta contábil inválido."},
        {"01AB", nullptr},
    };
    for (const Case& c : cases) {
        setFormat(QLatin1String(c.format));
        // Each case gets a fresh responder. A Pending() of 0 shows that the expected box appeared,
        // and that the throwing case showed none.
        TScriptedDialogs dialogs;
        TContaContabil conta;
        if (c.box) {
            dialogs.ExpectMessage(QStringLiteral("Erro"), QString::fromUtf8(c.box));
            EXPECT_EQ(conta.FormatarConta(QStringLiteral("123")), QStringLiteral("123")) << c.format;
        } else {
            EXPECT_THROW(conta.FormatarConta(QStringLiteral("123")), EConvertError);
        }
        EXPECT_EQ(dialogs.Pending(), 0) << c.format;
    }
}

TEST_F(ContaContabilFromIni, AnEmptyParameterFallsBackToTheSettingsFile) {
    TContaContabil conta;
    // With no format written, the settings file's FORMATO=0102 applies: 12345 ends on no level and
    // gives empty text, and 123 gives 1.23.
    EXPECT_EQ(conta.FormatarConta(QStringLiteral("12345")), QString());
    EXPECT_EQ(conta.FormatarConta(QStringLiteral("123")), QStringLiteral("1.23"));
}
