// The sort clause and its saved choice, the table and configurable search
// statements, the editors' code lists and look-ups, and the registry of
// search dialogs, on a real database.

#include "core/IniFile.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "search/CodigoPesquisa.h"
#include "search/KxConfigPesq.h"
#include "search/Ordenacao.h"
#include "search/PesquisaStatement.h"
#include "tests/fixtures/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Search;

// Exercises the search layer's helpers and statement builders against a real database: sort-clause
// names and column maps, saving the sort choice into one ini section, table and configurable
// search statements, code-list quoting, code look-ups, and the search-dialog registry. The
// SimpleSearchDb fixture seeds TABELA and CLIENTE through exec. Each statement built by
// MontarPesquisaTabela, MontarPesquisaPadrao, MontarConsultaDescricao or MontarValidacaoCodigo is
// checked by its text, by the rows primeiraColuna reads back, or both. PrintTo lets gtest print
// QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs one statement that returns no rows; the query lives only for this call, so each seed row is
// its own ExecSQL.
void exec(TSQLConnection& db, const QString& sql) {
    TSQLQuery q(nullptr, &db);
    q.SetSQL(sql);
    q.ExecSQL();
}

// The rows a statement gives, first column only, in order.
QStringList primeiraColuna(TSQLConnection& db, const TSqlComando& comando) {
    TSQLQuery q(nullptr, &db);
    // Aplicar hands the built statement to the query before Open, so the query runs the command's
    // lines rather than an empty text.
    comando.Aplicar(q);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.Fields(0).AsString();
    return out;
}

// General tables 70 (brands) and CX (packing), and customers whose names
// carry apostrophes and wildcards.
class SimpleSearchDb : public ::testing::Test {
protected:
    // Seeding happens in the constructor, so every TEST_F starts from the same rows; a doubled
    // apostrophe in a literal stores a single one, as in D'AVILA.
    SimpleSearchDb() {
        TSQLConnection& db = erp.connection();
        // Code A_1 and the description 50% OFF carry LIKE wildcards, and table CX reuses code 1
        // from table 70, so later checks can show that escaping and the table number narrow the
        // matches.
        for (const char* row : {"'70', '1', 'AZALEIA'", "'70', '2', 'D''AVILA'", "'70', '3', 'BEIRA RIO'",
                                "'70', '4', '50% OFF'", "'CX', '1', 'CAIXA AZUL'", "'70', 'A_1', 'PONTO'"})
            exec(db, QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values (%1)")
                         .arg(QLatin1String(row)));
        // Customer 12 lies above the extra condition COD_CL < 10 used later, and its code contains
        // the digit 1, which an equality search for 1 must not match.
        for (const char* row : {"1, 'SILVA CALCADOS'", "2, 'D''AVILA SAPATOS'", "12, 'SOUZA'"})
            exec(db,
                 QStringLiteral("insert into CLIENTE (COD_CL, NOME_CL) values (%1)").arg(QLatin1String(row)));
    }

    // Members are built before the constructor body, so the connection exists when seeding starts.
    ErpDatabase erp;
};

} // namespace

TEST(SortClause, NamesClauseAndColumnMaps) {
    // DeclararNomes splits on commas and drops every blank, even inside a name, so "Class. Fiscal"
    // becomes "Class.Fiscal"; the trailing commas give no entries.
    EXPECT_EQ(DeclararNomes(QStringLiteral(" Código, Nome ,Class. Fiscal,,")),
              (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Class.Fiscal")}))
        << "blanks go anywhere in a name, empty names are dropped";
    // An empty column list gives an empty string even when descending is asked.
    EXPECT_EQ(ClausulaOrdem({}, true), QString()) << "nothing chosen: no clause, even descending";
    // DESC is appended once after the last column, so in SQL only cod_cl sorts descending while
    // nome_cl stays ascending.
    EXPECT_EQ(ClausulaOrdem({QStringLiteral("nome_cl"), QStringLiteral("cod_cl")}, true),
              QStringLiteral("ORDER BY nome_cl, cod_cl DESC"));
    EXPECT_EQ(ClausulaOrdem({QStringLiteral("num_PC")}, false), QStringLiteral("ORDER BY num_PC"));

    // Each row names one TOrdenacao, the ini section it is saved in, how many display names it
    // declares, and one display name with its column; OrdenacaoProd appears twice to check two of
    // its entries.
    const struct {
        const TOrdenacao& o;
        const char* secao;
        int nomes;
        const char* nome;
        const char* coluna;
    } casos[] = {
        {OrdenacaoMP(), "OrdenaMP", 9, "UltCompra", "vr_ultCompra_mp"},
        {OrdenacaoPedC(), "OrdenaPedC", 3, "Fornecedor", "fornec_PC"},
        {OrdenacaoCli(), "OrdenaCli", 7, "Gerente", "gvendas_cl"},
        {OrdenacaoProd(), "OrdenaProd", 7, "Class.Fiscal", "class_fi_pr"},
        {OrdenacaoProd(), "OrdenaProd", 7, "Marca", "m.desc_ta"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.o.secao, QLatin1String(c.secao));
        EXPECT_EQ(c.o.nomes.size(), c.nomes) << c.secao;
        // colunas maps a display name to its SQL column, which may carry a table alias as
        // m.desc_ta does; value gives an empty string for an unknown name, so a missing entry
        // fails the comparison.
        EXPECT_EQ(c.o.colunas.value(QString::fromUtf8(c.nome)), QLatin1String(c.coluna)) << c.secao;
    }
    // The declared order matters: DistribuirNomes lists chosen names in this order, not in the
    // order they are saved.
    EXPECT_EQ(OrdenacaoCli().nomes,
              (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Cidade"),
                           QStringLiteral("UF"), QStringLiteral("Repres"), QStringLiteral("Gerente"),
                           QStringLiteral("Preposto")}));
}

// The saved choice is one section of Parametros.ini: the rest of the file
// (other sections, comments, its code page and line ends) stays byte for byte.
TEST(SortClause, SavedChoiceRoundTripKeepsTheRestOfTheFile) {
    // QTemporaryDir removes itself and its files at scope end, so each run starts from a fresh
    // Parametros.ini.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Parametros.ini"));
    // The seed holds a comment line, an unrelated section with trailing spaces, the OrdenaCli
    // section with its own comment and one entry, a blank line, and a last line with no newline;
    // every byte of it outside the OrdenaCli entries must come back unchanged.
    const QByteArray antes = "; configura\xe7\xe3o da esta\xe7\xe3o\n"
                             "[Banco]\n"
                             "Banco = DevartFireBird   \n"
                             "[OrdenaCli]\n"
                             "; escolha do usu\xe1rio\n"
                             "Cidade=cidade_cl\n"
                             "\n"
                             "[Outra]\n"
                             "X=1";
    {
        // The inner braces close the QFile, so its bytes are on disk before TIniFile opens the
        // same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    const TOrdenacao& cli = OrdenacaoCli();
    {
        const TIniFile ini(path);
        QStringList escolhidos, disponiveis;
        // Only Cidade has an entry in the section, so it is the single chosen name and the other 6
        // of the 7 customer names stay available.
        DistribuirNomes(cli.nomes, ini, cli.secao, &escolhidos, &disponiveis);
        EXPECT_EQ(escolhidos, QStringList{QStringLiteral("Cidade")});
        EXPECT_EQ(disponiveis.size(), 6);
    }
    {
        // Display names and columns are parallel lists, written pairwise as Nome=nome_cl and
        // Código=cod_cl in the order given.
        TIniFile ini(path);
        GravarEscolha(ini, cli.secao, {QStringLiteral("Nome"), QStringLiteral("Código")},
                      {QStringLiteral("nome_cl"), QStringLiteral("cod_cl")});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the OrdenaCli entries change: the comment inside the section stays above them, the
    // Cidade line is gone, and the blank line and unterminated X=1 remain; the literal is split
    // after \xf3 because a hex escape would otherwise swallow the following d.
    EXPECT_EQ(f.readAll(), QByteArray("; configura\xe7\xe3o da esta\xe7\xe3o\n"
                                      "[Banco]\n"
                                      "Banco = DevartFireBird   \n"
                                      "[OrdenaCli]\n"
                                      "; escolha do usu\xe1rio\n"
                                      "Nome=nome_cl\n"
                                      "C\xf3"
                                      "digo=cod_cl\n"
                                      "\n"
                                      "[Outra]\n"
                                      "X=1"))
        << "the section's entries replaced in its place, written in the file's code page and line ends";

    // Reopening lists the saved names as chosen, in declared order.
    const TIniFile ini(path);
    QStringList escolhidos, disponiveis;
    DistribuirNomes(cli.nomes, ini, cli.secao, &escolhidos, &disponiveis);
    // The file holds Nome before Código, yet escolhidos follows the declared order, where Código
    // comes first.
    EXPECT_EQ(escolhidos, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome")}));

    // Nothing chosen leaves an empty section; a new section goes at the end.
    TIniFile vazio(path);
    // An empty choice keeps the [OrdenaCli] header with no entries instead of removing the
    // section.
    GravarEscolha(vazio, cli.secao, {}, {});
    // OrdenaMP is not in the file yet, so it is appended; the same TIniFile writes twice, so the
    // second write must keep the first one's result.
    GravarEscolha(vazio, QStringLiteral("OrdenaMP"), {QStringLiteral("Tipo")}, {QStringLiteral("tipo_MP")});
    // A fresh TIniFile checks what reached the disk, not what the writer holds in memory.
    const TIniFile relido(path);
    EXPECT_TRUE(relido.SectionExists(QStringLiteral("OrdenaCli")));
    EXPECT_TRUE(relido.ReadSectionValues(QStringLiteral("OrdenaCli")).isEmpty());
    EXPECT_EQ(relido.ReadSectionValues(QStringLiteral("OrdenaMP")),
              QStringList{QStringLiteral("Tipo=tipo_MP")});
    // The Outra section must still read X=1 after both rewrites.
    EXPECT_EQ(relido.ReadString(QStringLiteral("Outra"), QStringLiteral("X"), {}), QStringLiteral("1"));
}

TEST(SortClause, AFailedWriteIsReportedAndTheFileKept) {
    QTemporaryDir dir;
    // The file sits in a subfolder so that folder can be renamed away while TIniFile still holds
    // the old path.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("app")));
    const QString path = dir.filePath(QStringLiteral("app/Parametros.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // CRLF line ends here make any rewrite visible in the byte comparison below.
        f.write("[OrdenaCli]\r\nNome=nome_cl\r\n");
    }
    TIniFile ini(path);
    // The folder goes away under the open file: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("app"), QStringLiteral("moved")));
    // The old path's folder no longer exists, so the write cannot succeed; GravarEscolha must
    // report it as Exception rather than return quietly.
    EXPECT_THROW(
        GravarEscolha(ini, QStringLiteral("OrdenaCli"), {QStringLiteral("UF")}, {QStringLiteral("uf_cl")}),
        Exception);
    QFile f(dir.filePath(QStringLiteral("moved/Parametros.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[OrdenaCli]\r\nNome=nome_cl\r\n"));
    // A single file in the folder means the failed write left no temporary file beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("moved"))).entryList(QDir::Files).size(), 1)
        << "no temporary left";
}

TEST_F(SimpleSearchDb, TableSearchInCodeTableModeAndOverAnyTable) {
    TPesquisaTabela codigos;
    codigos.tabela = QStringLiteral("TABELA");
    codigos.campos = QStringList{QStringLiteral("COD_TA"), QStringLiteral("DESC_TA")};
    codigos.campoPesquisa = QStringLiteral("DESC_TA");
    // numeroTabela adds NUM_TA = :NUM_TA, so only table 70 rows come back and the CX row never
    // does.
    codigos.numeroTabela = QStringLiteral("70");
    const TSqlComando todos = MontarPesquisaTabela(codigos, {});
    // The search text is cast to varchar(8191), which keeps a text longer than DESC_TA from
    // raising a truncation error, as the 300-character case checks.
    EXPECT_EQ(
        todos.linhas,
        (QStringList{QStringLiteral("select COD_TA, DESC_TA"), QStringLiteral("from TABELA"),
                     QStringLiteral("where NUM_TA = :NUM_TA and DESC_TA like cast(:TEXTO as varchar(8191))"),
                     QStringLiteral("order by DESC_TA")}));
    TSQLConnection& db = erp.connection();
    // '50% OFF' sorts before AZALEIA, BEIRA RIO, D'AVILA and PONTO, so the codes come back as 4,
    // 1, 3, 2, A_1.
    EXPECT_EQ(primeiraColuna(db, todos), (QStringList{"4", "1", "3", "2", "A_1"}))
        << "an empty text lists the whole code table, ordered by description";
    // The text is bound as the :TEXTO parameter, so the apostrophe is data and D'AV matches
    // D'AVILA.
    EXPECT_EQ(primeiraColuna(db, MontarPesquisaTabela(codigos, QStringLiteral("D'AV"))), QStringList{"2"})
        << "an apostrophe is searched for, not an error";
    // RIO sits in the middle of BEIRA RIO, so the bound text matches anywhere in the description.
    EXPECT_EQ(primeiraColuna(db, MontarPesquisaTabela(codigos, QStringLiteral("RIO"))), QStringList{"3"});
    EXPECT_TRUE(primeiraColuna(db, MontarPesquisaTabela(codigos, QString(300, QLatin1Char('X')))).isEmpty())
        << "a text longer than the column finds nothing, without a truncation error";

    TPesquisaTabela clientes;
    clientes.tabela = QStringLiteral("CLIENTE");
    clientes.campos = QStringList{QStringLiteral("COD_CL"), QStringLiteral("NOME_CL")};
    clientes.campoPesquisa = QStringLiteral("NOME_CL");
    // Without numeroTabela there is no NUM_TA condition, so any table can be searched; the extra
    // condition line keeps customer 12 out.
    clientes.condicoesExtras = QStringList{QStringLiteral("and COD_CL < 10")};
    // A is in SILVA CALCADOS, D'AVILA SAPATOS and SOUZA, but SOUZA is code 12, so only 2 and 1
    // remain, ordered by name.
    EXPECT_EQ(primeiraColuna(db, MontarPesquisaTabela(clientes, QStringLiteral("A"))),
              (QStringList{"2", "1"}));

    // A table name with a semicolon and further SQL must make MontarPesquisaTabela throw rather
    // than build a statement.
    clientes.tabela = QStringLiteral("CLIENTE; drop table TABELA");
    EXPECT_THROW(MontarPesquisaTabela(clientes, {}), Exception) << "configured names are plain names";
}

TEST_F(SimpleSearchDb, ConfigurableSearchConditions) {
    TPartesPesquisa partes;
    partes.SqlSelect = QStringList{QStringLiteral("select COD_CL, NOME_CL")};
    partes.SqlFrom = QStringList{QStringLiteral("from CLIENTE")};
    partes.SqlOrdem = QStringList{QStringLiteral("order by COD_CL")};
    TCampoPesquisa nome;
    nome.NomeCampo = QStringLiteral("NOME_CL");
    TCampoPesquisa codigo;
    codigo.NomeCampo = QStringLiteral("COD_CL");
    // Numerico makes COD_CL compare by equality with the bound text, while NOME_CL is compared
    // with like.
    codigo.Numerico = true;
    TSQLConnection& db = erp.connection();

    // Each case says whether the parts already have a where line, which field and text are
    // searched, the condition line expected after the select, from and optional where lines, and
    // the codes returned.
    const struct {
        bool comWhere;
        const TCampoPesquisa* campo;
        const char* texto;
        const char* condicao; // the line after the parts before it; "" none
        QStringList codigos;
    } casos[] = {
        {false, &nome, "", "", {"1", "2", "12"}},
        {false, &nome, "LVA", "where NOME_CL like cast(:TEXTO as varchar(8191))", {"1"}},
        {false, &nome, "D'AVILA", "where NOME_CL like cast(:TEXTO as varchar(8191))", {"2"}},
        {true, &nome, "S", " and NOME_CL like cast(:TEXTO as varchar(8191))", {"1", "2"}},
        {false, &codigo, "12", "where COD_CL = :TEXTO", {"12"}},
        {true, &codigo, "1", " and COD_CL = :TEXTO", {"1"}},
    };
    for (const auto& c : casos) {
        // A copy per case, so one case's where line never reaches the next.
        TPartesPesquisa p = partes;
        if (c.comWhere)
            p.SqlWhere = QStringList{QStringLiteral("where COD_CL < 10")};
        // Starting at true proves MontarPesquisaPadrao writes false for a usable text, not merely
        // leaves the flag alone.
        bool naoNumerico = true;
        const TSqlComando comando = MontarPesquisaPadrao(p, c.campo, QLatin1String(c.texto), &naoNumerico);
        EXPECT_FALSE(naoNumerico);
        const int antes = 2 + (c.comWhere ? 1 : 0);
        if (*c.condicao)
            EXPECT_EQ(comando.linhas.value(antes), QLatin1String(c.condicao)) << c.texto;
        else
            EXPECT_EQ(comando.linhas.size(), antes + 1) << "no condition for an empty text";
        // "S" with the where line finds codes 1 and 2, both under 10; the number 1 on COD_CL
        // compares by equality, so 12 is not found.
        EXPECT_EQ(primeiraColuna(db, comando), c.codigos) << c.texto;
    }

    bool naoNumerico = false;
    const TSqlComando comando =
        MontarPesquisaPadrao(partes, &codigo, QStringLiteral("12'; --"), &naoNumerico);
    // A numeric field given text that is no number sets naoNumerico to true and adds no condition,
    // so all three customers come back in code order.
    EXPECT_TRUE(naoNumerico) << "a numeric column with a text that is no number";
    EXPECT_EQ(primeiraColuna(db, comando), (QStringList{"1", "2", "12"})) << "and no condition added";
}

TEST(ComboEditCodes, ListsAndQuoting) {
    // Blanks around commas are trimmed, blanks inside a code are kept, and each code is quoted.
    EXPECT_EQ(CodigosEntreAspas(QStringLiteral("1, 22,A B")), QStringLiteral("'1', '22', 'A B'"));
    // An apostrophe inside a code is doubled.
    EXPECT_EQ(CodigosEntreAspas(QStringLiteral("O'BRIEN")), QStringLiteral("'O''BRIEN'"));
    EXPECT_EQ(AcrescentarCodigo(QStringLiteral("3,7"), QStringLiteral("9")), QStringLiteral("3,7,9"));
    // Codes are compared trimmed, so " 7 " already counts as 7 and the list comes back untouched,
    // blanks included.
    EXPECT_EQ(AcrescentarCodigo(QStringLiteral("3, 7 "), QStringLiteral("7")), QStringLiteral("3, 7 "))
        << "a code already in the list is kept once";
    // An empty list gets just the code, with no leading comma.
    EXPECT_EQ(AcrescentarCodigo(QString(), QStringLiteral("5")), QStringLiteral("5"));
    // A backslash is put before %, _ and a backslash itself, matching the escape '\' the look-up
    // statements use.
    EXPECT_EQ(SemCuringas(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
}

TEST_F(SimpleSearchDb, CodeLookUpAndCheckBindTheCodeWithoutWildcards) {
    TConsultaCodigo marcas;
    marcas.tabela = QStringLiteral("TABELA");
    marcas.campoPesquisa = QStringLiteral("COD_TA");
    marcas.campoRetorno = QStringLiteral("DESC_TA");
    // codigoTabela adds num_ta = :NUM_TA, so code 1 finds the brand AZALEIA and not the packing
    // row CAIXA AZUL.
    marcas.codigoTabela = QStringLiteral("70");
    TSQLConnection& db = erp.connection();
    // Both lambdas return the first column of the first row, or an empty string when no row comes
    // back, through QStringList::value.
    auto descricao = [&](const char* codigo) {
        return primeiraColuna(db, MontarConsultaDescricao(marcas, QLatin1String(codigo))).value(0);
    };
    // MontarValidacaoCodigo returns a count in its first column, read back as the text 0 or 1.
    auto conta = [&](const TConsultaCodigo& c, const char* codigo) {
        return primeiraColuna(db, MontarValidacaoCodigo(c, QLatin1String(codigo))).value(0);
    };
    EXPECT_EQ(descricao("2"), QStringLiteral("D'AVILA"));
    EXPECT_EQ(descricao("1"), QStringLiteral("AZALEIA")) << "the table number keeps packing code 1 out";
    // A_1 is found because its underscore is escaped and matched literally.
    EXPECT_EQ(descricao("A_1"), QStringLiteral("PONTO"));
    // Wildcards typed alone or after A are escaped before binding, so they match nothing; an
    // apostrophe or an always-true phrase is only text with no matching code.
    for (const char* typed : {"%", "_", "A%", "A_", "'", "1' or '1'='1"}) {
        EXPECT_EQ(descricao(typed), QString()) << typed;
        EXPECT_EQ(conta(marcas, typed), QStringLiteral("0")) << typed << " never validates";
    }
    EXPECT_EQ(conta(marcas, "A_1"), QStringLiteral("1"));
    EXPECT_EQ(conta(marcas, "3"), QStringLiteral("1"));

    TConsultaCodigo clientes;
    clientes.tabela = QStringLiteral("CLIENTE");
    clientes.campoPesquisa = QStringLiteral("COD_CL");
    // Without codigoTabela no table-number condition applies; COD_CL is compared as text, so 12
    // counts once.
    EXPECT_EQ(conta(clientes, "12"), QStringLiteral("1")) << "a numeric code column compares as text";
    EXPECT_EQ(conta(clientes, "abc"), QStringLiteral("0")) << "and a non-numeric text is no database error";

    const TSqlComando c = MontarConsultaDescricao(marcas, QStringLiteral("x"));
    // The look-up casts the bound code, escapes with a backslash, and puts the table-number
    // condition on its own second line.
    EXPECT_EQ(c.Texto(), QStringLiteral("select DESC_TA, COD_TA from TABELA where COD_TA like cast(:CODIGO "
                                        "as varchar(8191)) escape '\\'\n"
                                        " and num_ta = :NUM_TA"));
    // A return field carrying more SQL than a column name must make the builder throw.
    marcas.campoRetorno = QStringLiteral("DESC_TA from TABELA --");
    EXPECT_THROW(MontarConsultaDescricao(marcas, QStringLiteral("x")), Exception);
}

TEST(SearchRegistry, EveryKindHasItsDialogKeyAndGrid) {
    const TKxConfigPesq& config = KxConfigPesquisa();
    // Kinds are walked as integers from tpAcaoManut to tpFuncionarios, so every value in that
    // range must have an entry.
    for (int kind = tpAcaoManut; kind <= tpFuncionarios; ++kind)
        EXPECT_NE(config.Localizar(TKxTabelaPesquisa(kind)), nullptr) << kind;
    // A catalogue of -1 means NumeroCatalogo gives that kind no number.
    const struct {
        TKxTabelaPesquisa kind;
        const char* dialogo;
        const char* chave;
        const char* grade;
        int catalogo;
    } casos[] = {
        {tpAcaoManut, "TfrmFind", "ID_MP", "dbgProcura", 14},
        {tpContaContabAnalitica, "TfrmFind", "COD_CC", "dbgProcura", 39},
        {tpUsuario, "TfrmFind", "NOME_US", "dbgProcura", 13},
        {tpFuncionarios, "TfrmFind", "CODIGO_FU", "dbgProcura", 42},
        {tpTabelas, "TfrmPesquisa", "COD_TA", "dbgPesq", -1},
        {tpProdCli, "TfrmFindProd", "PRODCLI_PR", "dbgProcura", -1},
        {tpRepresPrepGerente, "TfrmPesquisaRepresentante", "COD_RE", "dbgConsulta", -1},
        {tpFornecTransp, "TfrmPesqFornec", "CODIGO", "dbgConsulta", -1},
        {tpMunicipioIBGE, "TfrmConMunicipiosIBGE", "CODIGO_MU", "dbgMunicipios", -1},
    };
    for (const auto& c : casos) {
        const TFormPesquisa* e = config.Localizar(c.kind);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Dialogo, QLatin1String(c.dialogo)) << c.kind;
        EXPECT_EQ(e->CampoChave, QLatin1String(c.chave)) << c.kind;
        EXPECT_EQ(e->Grade, QLatin1String(c.grade)) << c.kind;
        EXPECT_EQ(NumeroCatalogo(c.kind), c.catalogo) << c.kind;
    }
    // For tpCarteira the second argument decides: true gives -1 and false gives 41; tpDefeitos
    // gives 38 with true.
    EXPECT_EQ(NumeroCatalogo(tpCarteira, true), -1) << "the data-aware editor opens it without a number";
    EXPECT_EQ(NumeroCatalogo(tpCarteira, false), 41);
    EXPECT_EQ(NumeroCatalogo(tpDefeitos, true), 38);

    TKxConfigPesq outro;
    // PreencherConfigPesquisa fills a fresh registry with as many entries as the shared one from
    // KxConfigPesquisa.
    PreencherConfigPesquisa(outro);
    EXPECT_EQ(outro.Entradas().size(), config.Entradas().size()) << "a second registry has the same content";
    // Registering a kind already present does not replace it, so Localizar still returns the first
    // dialog.
    outro.Registrar(tpCliente, QStringLiteral("TfrmOutro"), QStringLiteral("X"), QStringLiteral("g"));
    EXPECT_EQ(outro.Localizar(tpCliente)->Dialogo, QStringLiteral("TfrmFindCliente"))
        << "the first entry wins";

    // NumeroTabela gives a table's NUM_TA code, which may be letters; TabelaDoNumero maps back and
    // gives ltNenhumaTabela for an unknown code.
    EXPECT_EQ(NumeroTabela(ltMarca), QStringLiteral("70"));
    EXPECT_EQ(NumeroTabela(ltEmLinhaProduto), QStringLiteral("EL"));
    EXPECT_EQ(NumeroTabela(lbHistoricoDespesas), QStringLiteral("36"));
    EXPECT_EQ(TabelaDoNumero(QStringLiteral("CX")), ltEmbalagem);
    EXPECT_EQ(TabelaDoNumero(QStringLiteral("ZZ")), ltNenhumaTabela);
}
