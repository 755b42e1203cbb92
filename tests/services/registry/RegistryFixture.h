/*
 * Builds each registry test's installation on demand. A test first sets peerArgs or codEmpresa,
 * then calls REQUIRE_API(). That runs iniciar(), which starts the maker API peer with the
 * consultation files plus peerArgs, and skips the test when the peer is unavailable. Otherwise
 * iniciar() creates a database-backed installation for codEmpresa, writes its secrets, sets user
 * ANA and inserts the rows listed below. After that, exec and valor run SQL on the same ERP
 * connection the form uses.
 */
#pragma once

#include "core/Sistema.h"
#include "db/Statements.h"
#include "tests/fixtures/MakerApiPeer.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

// Lets gtest print QString values as quoted text in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Only usable inside a RegistryTest method, and only after peerArgs and codEmpresa are set, since
// iniciar() reads both. On a skip, api exists but db stays null.
#define REQUIRE_API()                                                                                        \
    if (!iniciar())                                                                                          \
    GTEST_SKIP() << api->reason().toStdString()

// An installation on a fresh ERP database whose maker API is the stand-in
// serving the consultations of tests/services/registry/consultas:
//  customer 10 (11222333000181): Nome and Cidade differ from the answer;
//  customer 20 (22333444000190): an answer without phones and e-mails and
//                                with a name longer than its column;
//  customer 30 (33444555000100): an error body;
//  customer 40 (44555666000170): an answer that breaks off;
//  supplier 7 (11222333000181).
class RegistryTest : public ::testing::Test {
protected:
    // Extra peer arguments appended after the fixtures folder, for example {"--saldo", "0"} for a
    // peer with no credits.
    QStringList peerArgs;
    // Written as CodEmpresa in the installation's settings; a test changes it before REQUIRE_API()
    // for it to take effect.
    QString codEmpresa = QStringLiteral("PARVIK");
    std::unique_ptr<MakerApiPeer> api;
    std::unique_ptr<SistemaOnDatabase> db;

    // Returns false before building anything else when the peer did not start, so the caller can
    // skip the test without a database.
    bool iniciar() {
        api = std::make_unique<MakerApiPeer>(
            QStringList{QStringLiteral("--fixtures"), PastaConsultasTeste()} + peerArgs);
        if (!api->available())
            return false;
        db = std::make_unique<SistemaOnDatabase>(
            QStringLiteral("[CodigoDaEmpresa]\nCodEmpresa=%1\n").arg(codEmpresa) + api->Servicos());
        db->home.write(QStringLiteral("Segredos.ini"), MakerApiPeer::Segredos());
        GetSistema().SetUsuario(QStringLiteral("ANA"));
        // Customer 30 stores its CNPJ without punctuation, the others with it. The doubled quote
        // in D''OESTE is the SQL escape for one apostrophe. Customer 10's regime is 'SI'.
        const char* const linhas[] = {
            "insert into CLIENTE (COD_CL, NOME_CL, CGC_CL, INSC_CL, RUA_CL, ENDER_NUMERO_CL, ENDER_COMPL_CL, "
            "BAIRRO_CL, CEP_CL, CIDADE_CL, UF_CL, FONE_CL, EMAIL_CL, REGIME_TRIBUTARIO_CL) values (10, "
            "'CALCADOS AVILA LTDA', '11.222.333/0001-81', '254123456', 'RUA DAS FLORES', '120', 'SALA 2', "
            "'CENTRO', '89280-000', 'SAO BENTO', 'SC', '4736350000', 'fiscal@avila.com.br', 'SI')",
            "insert into CLIENTE (COD_CL, NOME_CL, CGC_CL, RUA_CL, ENDER_NUMERO_CL, BAIRRO_CL, CEP_CL, "
            "CIDADE_CL, "
            "UF_CL, FONE_CL, EMAIL_CL) values (20, 'SANTA BARBARA', '22.333.444/0001-90', 'AVENIDA BRASIL', "
            "'1500', 'DISTRITO INDUSTRIAL', '13450-000', 'SANTA BARBARA D''OESTE', 'SP', '1934550000', "
            "'sb@x.com')",
            "insert into CLIENTE (COD_CL, NOME_CL, CGC_CL) values (30, 'RECUSADA', '33444555000100')",
            "insert into CLIENTE (COD_CL, NOME_CL, CGC_CL) values (40, 'PARCIAL', '44.555.666/0001-70')",
            "insert into FORNECEDOR (CODIGO, NOME, CNPJ_FO, RUA, ENDER_NUMERO_FO, BAIRRO, CEP, CIDADE, UF) "
            "values (7, 'AVILA FORNECEDORA', '11.222.333/0001-81', 'RUA VELHA', '1', 'CENTRO', '89280-000', "
            "'SAO BENTO DO SUL', 'SC')",
        };
        for (const char* sql : linhas)
            exec(QString::fromUtf8(sql));
        return true;
    }

    void exec(const QString& sql) { TOneShotQuery(&db->erp.connection(), sql).ExecSQL(); }

    QString valor(const QString& sql) {
        TOneShotQuery q(&db->erp.connection(), sql);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }

    // The answer files left in the installation's temp folder.
    QStringList arquivosTemp() const {
        // Lists only files, by name without their folder; the folder is "temp" under the
        // installation's home.
        return QDir(db->home.filePath(QStringLiteral("temp"))).entryList(QDir::Files);
    }
};
