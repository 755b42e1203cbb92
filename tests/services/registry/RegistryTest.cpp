// The registry update without its form: reading the consultation's answer,
// the consultation with its temp files against the stand-in API, the save's
// checks and its one transaction with the change log, on a real database.
#include "RegistryFixture.h"
#include "core/ServiceEndpoints.h"
#include "db/Exception.h"
#include "services/registry/CadastroSintegra.h"
#include "services/registry/ConsultaThread.h"

#include <QFile>

namespace {

// Loads the canned registry answer stored under a CNPJ in the test consultations folder. If the
// file is missing, the test fails, and the caller still gets an empty array, which it then reads
// as an empty body.
QByteArray fixture(const char* cnpj) {
    QFile file(PastaConsultasTeste() + QLatin1Char('/') + QLatin1String(cnpj) + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << cnpj;
    return file.readAll();
}

// Runs the call and returns the message of the Exception it raises, or an empty string when it
// returns normally. Any other exception type is not caught, so it escapes and fails the test
// instead of reading as "no error".
QString erroDe(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// Builds a set of form values that passes every check in Conferir. It goes through
// ValoresDaConsulta, so the CEP "89280000" reaches the form as "89280-000", just as a read answer
// would. The check cases then break one field of this set at a time.
TValoresCadastro validos() {
    TDadosReceita d;
    d.nome = QStringLiteral("ABCD");
    d.rua = QStringLiteral("RUA A");
    d.numero = QStringLiteral("1");
    d.bairro = QStringLiteral("CENTRO");
    d.cep = QStringLiteral("89280000");
    d.cidade = QStringLiteral("JOINVILLE");
    d.uf = QStringLiteral("SC");
    return ValoresDaConsulta(d);
}

} // namespace

// The reader keeps each field as the answer gives it: the registration keeps its dots, the CEP its
// bare eight digits, and a missing regime reads as empty.
TEST(RegistryAnswer, ReadsEveryFieldByItsRules) {
    TDadosReceita d;
    LerConsulta(fixture("11222333000181"), d);
    EXPECT_EQ(d.nome, QStringLiteral("CALçADOS ÁVILA LTDA")); // a to z only, as the registry's readers expect
    EXPECT_EQ(d.ie, QStringLiteral("254.123.456"));           // the first registration, as sent
    EXPECT_EQ(d.rua, QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(d.numero, QStringLiteral("120"));
    EXPECT_EQ(d.complemento, QStringLiteral("SALA 2"));
    EXPECT_EQ(d.bairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(d.cep, QStringLiteral("89280000"));
    EXPECT_EQ(d.cidade, QStringLiteral("SAO BENTO DO SUL"));
    EXPECT_EQ(d.uf, QStringLiteral("SC"));
    EXPECT_EQ(d.fone, QStringLiteral("4736350000")); // the first phone: area and number
    EXPECT_EQ(d.email, QStringLiteral("fiscal@avila.com.br"));
    EXPECT_EQ(d.status, QStringLiteral("ATIVA"));
    EXPECT_EQ(d.regime, QString());

    // Formatting happens only in ValoresDaConsulta: the registration 254.123.456 becomes the
    // digits 254123456, and the CEP 89280000 becomes 89280-000.
    const TValoresCadastro v = ValoresDaConsulta(d);
    EXPECT_EQ(v[int(TCampoCadastro::Cep)], QStringLiteral("89280-000"));
    EXPECT_EQ(v[int(TCampoCadastro::IE)], QStringLiteral("254123456"));

    // The second fixture covers the empty case: ie, fone and email stay empty without an
    // exception, while the CEP is still formatted on the way to the form.
    TDadosReceita vazio;
    LerConsulta(fixture("22333444000190"), vazio);
    EXPECT_EQ(vazio.ie, QString());
    EXPECT_EQ(vazio.fone, QString());
    EXPECT_EQ(vazio.email, QString());
    // Cleaned of accents only: no character reference in a 30-character column.
    EXPECT_EQ(vazio.cidade, QStringLiteral("SANTA BARBARA D'OESTE"));
    EXPECT_EQ(ValoresDaConsulta(vazio)[int(TCampoCadastro::Cep)], QStringLiteral("13450-000"));
}

// A failed read raises Exception with the reason, but fields filled before the failure stay in the
// output struct. After the "address" error, nome and ie hold what was read, and rua is still
// empty.
TEST(RegistryAnswer, RefusalsAndBrokenAnswersRaiseKeepingWhatWasRead) {
    // The same struct is passed to both broken answers, so the values checked afterwards are
    // whatever both reads left in it.
    TDadosReceita d;
    EXPECT_EQ(erroDe([&] { LerConsulta(fixture("33444555000100"), d); }),
              QStringLiteral("A consulta foi recusada: Limite de consultas excedido"));
    EXPECT_EQ(erroDe([&] { LerConsulta(fixture("44555666000170"), d); }),
              QStringLiteral("A resposta da consulta não traz \"address\"."));
    EXPECT_EQ(d.nome, QStringLiteral("PARCIAL LTDA"));
    EXPECT_EQ(d.ie, QStringLiteral("1-2"));
    EXPECT_EQ(d.rua, QString());
    // Each body is malformed in a different way: empty text, a JSON array, a numeric name with an
    // object as registration, and an empty registration list. Every one must throw, and a fresh
    // struct per body keeps one case from masking another.
    for (const char* body :
         {"", "[1]", "{\"name\": 1, \"inscricao\": {}}", "{\"name\": \"x\", \"inscricao\": []}"}) {
        SCOPED_TRACE(body);
        TDadosReceita outro;
        EXPECT_THROW(LerConsulta(body, outro), Exception);
    }
}

// FormatarCep inserts a hyphen only into an eight-character value, whatever its characters.
// "89280000" and "ABCDEFGH" get one. Seven or nine characters and empty text pass through
// unchanged, and so does an already hyphenated CEP.
TEST(RegistryAnswer, ZipDigitsAndCityCleaning) {
    const struct {
        const char* in;
        const char* cep;
    } ceps[] = {{"89280000", "89280-000"},
                {"89280-000", "89280-000"},
                {"8928000", "8928000"},
                {"892800000", "892800000"},
                {"", ""},
                {"ABCDEFGH", "ABCDE-FGH"}};
    for (const auto& c : ceps)
        EXPECT_EQ(FormatarCep(QString::fromUtf8(c.in)), QString::fromUtf8(c.cep)) << c.in;
    // Every non-digit is dropped, letters included: "25.412-3/4a" keeps 2541234.
    EXPECT_EQ(SomenteDigitos(QStringLiteral("25.412-3/4a")), QStringLiteral("2541234"));
    // LimparCidade trims the ends, turns line breaks and runs of spaces into single spaces,
    // removes accents and upper-cases the result.
    EXPECT_EQ(LimparCidade(QStringLiteral(" São\r\nJosé  dos   Pinhais ")),
              QStringLiteral("SAO JOSE DOS PINHAIS"));
    // Characters such as < > & are kept as they are, not turned into references, so the city's
    // length stays the same.
    EXPECT_EQ(LimparCidade(QStringLiteral("Ribeirão <Preto> & Cia")),
              QStringLiteral("RIBEIRAO <PRETO> & CIA"));
}

// The answer is kept in the temp folder only while it is read: gone after
// a good reading, an error file with the body and the error otherwise.
TEST_F(RegistryTest, ConsultationKeepsAnErrorFileOnlyWhenItFails) {
    REQUIRE_API();
    const TApiEmpresa empresa = TApiEmpresa::DaInstalacao();
    const auto http = ServiceEndpoints::NewClient();
    // One token, fetched once, serves all three consultations. This keeps the request count
    // checked at the end to consultation calls only.
    const QString token = TokenDaResposta(empresa.SolicitarTokenApi(*http, SegredosOru::ParConsulta()));
    // Only the CNPJ differs between calls. It can be given with or without punctuation, and the
    // error file name always uses the digits.
    auto consultar = [&](const QString& cnpj) {
        return ExecutarConsulta({empresa, token, cnpj, PastaConsultas()});
    };

    const TResultadoConsulta bom = consultar(QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(bom.erro, QString());
    EXPECT_EQ(bom.dados.cidade, QStringLiteral("SAO BENTO DO SUL"));
    // After a good reading, the answer file is deleted, so the temp folder is left empty.
    EXPECT_EQ(arquivosTemp(), QStringList());

    const TResultadoConsulta recusado = consultar(QStringLiteral("33444555000100"));
    EXPECT_EQ(recusado.erro, QStringLiteral("A consulta foi recusada: Limite de consultas excedido"));
    // A refusal leaves exactly one file. Its name starts with ERRO and the CNPJ, and it holds the
    // raw answer, a CRLF, the error text and a closing CRLF.
    ASSERT_EQ(arquivosTemp().size(), 1);
    EXPECT_TRUE(arquivosTemp()[0].startsWith(QLatin1String("ConsultaSintegra-ERRO-33444555000100-")));
    QFile erro(recusado.arquivoErro);
    ASSERT_TRUE(erro.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(erro.readAll()), QString::fromUtf8(fixture("33444555000100")) +
                                                     QStringLiteral("\r\n") + recusado.erro +
                                                     QStringLiteral("\r\n"));

    // A request that fails leaves the error alone in its file.
    QDir(PastaConsultas()).removeRecursively();
    // This CNPJ's request fails with an HTTP 404. The error text joins the request title and the
    // status line with a bare CR. The file then holds nothing before its first CRLF, because no
    // answer body was received.
    const TResultadoConsulta falhou = consultar(QStringLiteral("99888777000166"));
    EXPECT_EQ(falhou.erro,
              QStringLiteral("Erro na Requisição - Consulta da Empresa\rHTTP/1.1 404 Not Found"));
    QFile so(falhou.arquivoErro);
    ASSERT_TRUE(so.open(QIODevice::ReadOnly));
    EXPECT_EQ(so.readAll(), "\r\n" + falhou.erro.toUtf8() + "\r\n");
    // Three consultation requests in all, one per CNPJ: a refusal or a failure is not retried.
    EXPECT_EQ(api->Pedidos(QStringLiteral("/v2/index.php/empresa/consulta")), 3);
}

// The save's checks in their order, the columns' widths last.
TEST_F(RegistryTest, ChecksRefuseInOrderAndLongValuesBeforeAnyWrite) {
    REQUIRE_API();
    TdmCadastroSintegra dm;
    // Code 10 must be found, or Conferir would run its checks against no loaded row.
    dm.CarregarCadastro(QStringLiteral("10"));
    ASSERT_TRUE(dm.Encontrado());
    // The valid set gives no warning, so each case's warning comes from its one changed field
    // alone.
    EXPECT_EQ(dm.Conferir(validos()), QString());
    const struct {
        TCampoCadastro campo;
        const char* valor;
        const char* aviso;
    } casos[] = {
        {TCampoCadastro::Nome, "ABC", "O nome esta inválido"},
        {TCampoCadastro::Rua, "R A", "A rua esta inválida"},
        {TCampoCadastro::Numero, "", "O número deve ser informado."},
        {TCampoCadastro::Bairro, "", "O bairro deve ser informado."},
        {TCampoCadastro::Cep, "", "O CEP deve ser informado."},
        {TCampoCadastro::Cidade, "", "A cidade deve ser informada."},
        {TCampoCadastro::Uf, "", "O estado deve ser informado."},
        {TCampoCadastro::Cidade, "SANTA BARBARA D OESTE DO NORTE E SUL",
         "O campo Cidade tem 36 caracteres, mas o cadastro aceita no máximo 30."},
        {TCampoCadastro::Uf, "SCX", "O campo UF tem 3 caracteres, mas o cadastro aceita no máximo 2."},
    };
    // Each case starts from a fresh valid set, so a change from an earlier case never carries
    // over. The boundaries are: a four-letter name passes and "ABC" fails, "RUA A" passes and "R
    // A" fails, a 36-character city exceeds 30, and a 3-letter UF exceeds 2.
    for (const auto& c : casos) {
        TValoresCadastro v = validos();
        v[int(c.campo)] = QString::fromUtf8(c.valor);
        EXPECT_EQ(dm.Conferir(v), QString::fromUtf8(c.aviso)) << c.valor;
    }
    // Several at once: the first in the order wins.
    TValoresCadastro dois = validos();
    // Rua is checked before Uf, so the one-letter street's warning is returned instead of the
    // empty state's.
    dois[int(TCampoCadastro::Uf)] = QString();
    dois[int(TCampoCadastro::Rua)] = QStringLiteral("R");
    EXPECT_EQ(dm.Conferir(dois), QStringLiteral("A rua esta inválida"));
}

// The row and its change-log rows are written together or not at all.
TEST_F(RegistryTest, SaveIsOneTransactionWithItsLogRows) {
    REQUIRE_API();
    TdmCadastroSintegra dm;
    // Switching to the supplier kind before loading makes code 7 come from FORNECEDOR, and makes
    // its log rows carry that table's name.
    dm.DefinirTipo(TdmCadastroSintegra::kFornecedor);
    dm.CarregarCadastro(QStringLiteral("7"));
    TValoresCadastro v = validos();
    v[int(TCampoCadastro::Nome)] = QStringLiteral("AVILA NOVA");
    // validos sets no registration, so the save stores a null INSCRESTADUAL, which coalesce shows
    // as "-".
    dm.Gravar(v, QString());
    EXPECT_EQ(valor(QStringLiteral("select NOME || '|' || CIDADE || '|' || coalesce(INSCRESTADUAL, '-') from "
                                   "FORNECEDOR where CODIGO = 7")),
              QStringLiteral("AVILA NOVA|JOINVILLE|-"));
    EXPECT_EQ(dm.Atual(TCampoCadastro::Nome), QStringLiteral("AVILA NOVA")) << "reopened";
    // Only the changed fields get a log row, one each: name, street and city, under the table, the
    // key 7 and the session user.
    for (const char* campo : {"NOME", "RUA", "CIDADE"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'FORNECEDOR' and "
                                       "CHAVE_LG = '7' and USUARIO_LG = 'ANA' and CAMPO_LG = '%1'")
                            .arg(QLatin1String(campo))),
                  QStringLiteral("1"))
            << campo;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LOG_ALTERACOES where CAMPO_LG in ('UF', 'BAIRRO')")),
              QStringLiteral("0"))
        << "unchanged fields are not logged";

    // The trigger makes the row's update fail inside the database. The unchanged log count and
    // name then show that no log row outlived the failed update.
    exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    exec(QStringLiteral("create trigger T_TESTE for FORNECEDOR before update as begin "
                        "if (new.CIDADE = 'FALHA') then exception E_TESTE; end"));
    const QString logAntes = valor(QStringLiteral("select count(*) from LOG_ALTERACOES"));
    // Name and city change together, so a partial commit would show either as the new name or as
    // extra log rows.
    v[int(TCampoCadastro::Cidade)] = QStringLiteral("FALHA");
    v[int(TCampoCadastro::Nome)] = QStringLiteral("OUTRO NOME");
    // The database error reaches the caller as EDatabaseError instead of being turned into a
    // message.
    EXPECT_THROW(dm.Gravar(v, QString()), EDatabaseError);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LOG_ALTERACOES")), logAntes);
    EXPECT_EQ(valor(QStringLiteral("select NOME from FORNECEDOR where CODIGO = 7")),
              QStringLiteral("AVILA NOVA"));
    // The failed change is not left pending for the next save.
    v[int(TCampoCadastro::Cidade)] = QStringLiteral("BLUMENAU");
    // The retry writes both the new name and the new city, so nothing left over from the failed
    // attempt blocks the next save.
    dm.Gravar(v, QString());
    EXPECT_EQ(valor(QStringLiteral("select NOME || '|' || CIDADE from FORNECEDOR where CODIGO = 7")),
              QStringLiteral("OUTRO NOME|BLUMENAU"));
}

TEST_F(RegistryTest, CodesMustBeWholeNumbers) {
    REQUIRE_API();
    TdmCadastroSintegra dm;
    QString cnpj;
    // Surrounding spaces are trimmed. An existing code returns true with the formatted CNPJ, and
    // an unknown code returns false.
    EXPECT_TRUE(dm.LerCnpj(QStringLiteral(" 10 "), &cnpj));
    EXPECT_EQ(cnpj, QStringLiteral("11.222.333/0001-81"));
    EXPECT_FALSE(dm.LerCnpj(QStringLiteral("999"), &cnpj));
    // Text that is not a whole number raises, quoting the code as given.
    EXPECT_EQ(erroDe([&] { dm.LerCnpj(QStringLiteral("10 or 1=1"), &cnpj); }),
              QStringLiteral("Código de cliente inválido: 10 or 1=1"));
    // Only known kinds are accepted, and any other name raises.
    EXPECT_THROW(dm.DefinirTipo(QStringLiteral("Vendedor")), Exception);
}
