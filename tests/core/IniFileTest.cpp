/*
 * Tests TIniFile reading and writing of workstation ini files, and AppFolder::ExpandMonoPath.
 * writeIni puts raw bytes into Parametros.ini inside a QTemporaryDir, so each test works on its
 * own file, which is removed together with the directory. The reading tests pin the lookup rules
 * on kSample. The writing tests change a TIniFile inside an inner scope and then check the result
 * after that scope ends, either by rereading or by comparing raw bytes.
 */
#include "core/IniFile.h"

#include "core/AppFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeIni(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("Parametros.ini"));
    QFile f(path);
    // The result of open is not checked; a failed write would surface later as failed reads.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// kSample has CRLF line ends, blanks around names and values, a section name padded inside its
// brackets, a second DB key in lower case, and [Banco] twice. Only the first DB and the first
// CHAVE count.
const QByteArray kSample = "; comment=ignored\r\n"
                           "[Banco]\r\n"
                           "  banco =  DevartFireBird  \r\n"
                           "CHAVE=1\r\n"
                           "[  paths ]\r\n"
                           "DB=MONO:Dados.fdb\r\n"
                           "db=second wins nothing\r\n"
                           "[TiposNSai]\r\n"
                           "01 = Venda\r\n"
                           "02=Remessa, conserto\r\n"
                           "[Diferenca]\r\n"
                           "Maxima=1,5\r\n"
                           "[Banco]\r\n"
                           "CHAVE=9\r\n";

} // namespace

TEST(IniFile, ReadsWithTheWorkstationRules) {
    QTemporaryDir dir;
    const TIniFile ini(writeIni(dir, kSample));
    EXPECT_EQ(ini.ReadString(QStringLiteral("BANCO"), QStringLiteral("Banco"), QStringLiteral("ERRO")),
              QStringLiteral("DevartFireBird"))
        << "names match in any case, blanks around the value go, its case stays";
    EXPECT_EQ(ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), {}),
              QStringLiteral("MONO:Dados.fdb"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Banco"), QStringLiteral("CHAVE"), {}), QStringLiteral("1"))
        << "the first of two equal sections wins";
    EXPECT_EQ(ini.ReadString(QStringLiteral("Banco"), QStringLiteral("Missing"), QStringLiteral("ERRO")),
              QStringLiteral("ERRO"));
    // A comment line is never a section header, so the default comes back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("; comment"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Banco"), QStringLiteral("CHAVE"), 7), 1);
    // The Banco value is not a number, so the default 7 is returned instead of an error.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Banco"), QStringLiteral("Banco"), 7), 7);
    // "1,5" reads as 1.5: a comma is accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Diferenca"), QStringLiteral("Maxima"), 0), 1.5);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("tiposnsai")),
              (QStringList{QStringLiteral("01=Venda"), QStringLiteral("02=Remessa, conserto")}))
        << "a comma is part of the value, not a list";
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("paths"), QStringLiteral("db")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Nada")));
}

// The bytes are single-byte code-page text, not UTF-8, and the reader must decode them with the
// Windows code page.
TEST(IniFile, ReadsFilesWrittenInTheWindowsCodePage) {
    QTemporaryDir dir;
    const TIniFile ini(writeIni(dir, "[CabecPad]\r\nTituloRel=CAL\xc7"
                                     "ADOS S\xc3O JO\xc3O\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CabecPad"), QStringLiteral("TituloRel"), {}),
              QStringLiteral("CALÇADOS SÃO JOÃO"));
}

TEST(IniFile, WritesKeysAndErasesSectionsKeepingTheRest) {
    QTemporaryDir dir;
    const QString path = writeIni(dir, kSample);
    {
        TIniFile ini(path);
        // Lower-case names find and update the existing Banco/CHAVE. A key missing from an
        // existing section is added to it, and an unknown section is created.
        ini.WriteString(QStringLiteral("banco"), QStringLiteral("chave"), QStringLiteral("3"));
        ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DBCEP"), QStringLiteral("MONO:Cep.fdb"));
        ini.WriteString(QStringLiteral("Nova"), QStringLiteral("K"), QStringLiteral("v"));
        ini.EraseSection(QStringLiteral("TIPOSNSAI"));
    }
    const TIniFile reread(path);
    EXPECT_EQ(reread.ReadString(QStringLiteral("Banco"), QStringLiteral("CHAVE"), {}), QStringLiteral("3"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("Banco"), QStringLiteral("Banco"), {}),
              QStringLiteral("DevartFireBird"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("Paths"), QStringLiteral("DBCEP"), {}),
              QStringLiteral("MONO:Cep.fdb"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("Nova"), QStringLiteral("k"), {}), QStringLiteral("v"));
    EXPECT_FALSE(reread.SectionExists(QStringLiteral("TiposNSai")));
    // Diferenca, which no write touched, still reads the same.
    EXPECT_DOUBLE_EQ(reread.ReadFloat(QStringLiteral("Diferenca"), QStringLiteral("Maxima"), 0), 1.5);
}

// Lines a write does not touch keep their bytes: the Windows code page, a
// file's own line ends, blanks and comments; new lines follow the file.
TEST(IniFile, WritesKeepEveryOtherLineByteForByte) {
    // The file uses LF line ends and has no newline after the last line; the expected bytes show
    // new lines written with LF, and a final newline added.
    QTemporaryDir dir;
    const QString path = writeIni(dir, "; esta\xe7\xe3o\n"
                                       "[Banco]\n"
                                       "  Banco =  DevartFireBird  \n"
                                       "[Tela]\n"
                                       "Titulo=CAL\xc7"
                                       "ADOS\n"
                                       "; fim");
    {
        TIniFile ini(path);
        // The new key goes at the end of Banco, after the untouched line with its blanks.
        ini.WriteString(QStringLiteral("Banco"), QStringLiteral("Chave"), QStringLiteral("S\xe3o"));
        // Tela's body becomes "Cor=azul". The "; fim" comment after it is kept in place, and the
        // unknown section Nova is appended at the end of the file.
        ini.ReplaceSection(QStringLiteral("Tela"), {QStringLiteral("Cor=azul")});
        ini.ReplaceSection(QStringLiteral("Nova"), {QStringLiteral("N\xfamero=1")});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("; esta\xe7\xe3o\n"
                                      "[Banco]\n"
                                      "  Banco =  DevartFireBird  \n"
                                      "Chave=S\xe3o\n"
                                      "[Tela]\n"
                                      "Cor=azul\n"
                                      "; fim\n"
                                      "[Nova]\n"
                                      "N\xfamero=1\n"));
}

// A "MONO:" prefix in any case is replaced by the folder plus "bdados/". Other prefixes, and
// "MONO" without a colon, pass through unchanged.
TEST(AppFolder, MonoPathsResolveUnderBdados) {
    const QString folder = QStringLiteral("/opt/sorvane");
    EXPECT_EQ(AppFolder::ExpandMonoPath(QStringLiteral("MONO:DADOS.FDB"), folder),
              QStringLiteral("/opt/sorvane/bdados/DADOS.FDB"));
    EXPECT_EQ(AppFolder::ExpandMonoPath(QStringLiteral("mono:x.fdb"), folder),
              QStringLiteral("/opt/sorvane/bdados/x.fdb"));
    EXPECT_EQ(AppFolder::ExpandMonoPath(QStringLiteral("server:/db/x.fdb"), folder),
              QStringLiteral("server:/db/x.fdb"));
    EXPECT_EQ(AppFolder::ExpandMonoPath(QStringLiteral("MONO"), folder), QStringLiteral("MONO"));
}
