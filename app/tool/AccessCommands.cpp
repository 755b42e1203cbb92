// The access server's databases and the version history, as the window's
// start-up and caption menu see them.

#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/OruConnection.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "framework/VersionLogService.h"

#include <QCoreApplication>

namespace {

const char* kindLetter(TDatabaseInfoKind kind) {
    static const char* const kLetters[] = {"G", "A", "O", "C", "F", "X"};
    return kLetters[int(kind)];
}

// The access server's list as the connection manager reads it at start-up:
// a line per company, followed by a line per database (without passwords).
void databases(TToolOutput& output, const QStringList& arguments) {
    if (!arguments.isEmpty())
        throw TToolArguments::Error(QStringLiteral("databases takes no arguments"));
    const QString host =
        TIniFile(TSistema::IniFileName()).ReadString(QStringLiteral("ORUSERVER"), QStringLiteral("HOST"), {});
    if (host.isEmpty())
        throw ESistemaError(
            QStringLiteral("O servidor de acesso não está configurado: [ORUSERVER] HOST em %1 "
                           "está vazio.")
                .arg(TSistema::IniFileName()));
    TOruConnection connection;
    connection.SetHost(host);
    connection.LoadDatabases();
    if (connection.Offline())
        throw ESistemaError(QStringLiteral("Servidor de acesso %1: %2")
                                .arg(connection.BaseAddress(), connection.LastError()));
    for (const TCompanyInfo& company : connection.Companies()) {
        output.Line(TJsonObject()
                        .text("type", QStringLiteral("company"))
                        .number("codigo", company.code)
                        .text("nome", company.name));
        for (const TDatabaseInfo& db : company.databases)
            output.Line(TJsonObject()
                            .text("type", QStringLiteral("database"))
                            .number("codigo", company.code)
                            .number("id", db.id)
                            .text("kind", QLatin1String(kindLetter(db.kind)))
                            .text("host", db.host)
                            .text("description", db.description)
                            .number("parent", db.parent));
    }
}

// The versions the version history viewer shows for a screen (the name the
// caption menu sends, in upper case), to the installation's user or to the
// one named, with whether each is newer than this program.
void versionLog(TToolOutput& output, const QStringList& arguments) {
    const TToolArguments args(arguments, {QStringLiteral("--usuario")});
    if (args.Positional().size() > 1)
        throw TToolArguments::Error(QStringLiteral("version-log takes SCREEN [--usuario NAME]"));
    const QString tela = args.Required(0, "the screen's name").toUpper();
    const QString usuario = args.Value(QStringLiteral("--usuario"), GetSistema().Usuario());
    const int release = NumeroRelease(QCoreApplication::applicationFilePath());
    const QVector<TVersaoAplic> versoes = VersionLog::Visiveis(
        VersionLog::Listar(QStringLiteral("ORU"), tela), usuario, GetSistema().CodEmpresa());
    for (const TVersaoAplic& v : versoes)
        output.Line(TJsonObject()
                        .text("type", QStringLiteral("version"))
                        .number("versao", v.versao)
                        .text("data", v.data.toString(Qt::ISODate))
                        .text("empresa", v.empresa)
                        .boolean("newer", VersionLog::NaoVale(v.versao, release))
                        .text("descricao", v.descricao));
}

} // namespace

QVector<TToolCommand> AccessCommands() {
    return {
        {"databases", "", "the access server's companies and databases", databases},
        {"version-log", "SCREEN [--usuario NAME]", "the versions the screen's version history shows",
         versionLog},
    };
}
