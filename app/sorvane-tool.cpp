// sorvane-tool: administration commands without a window, for
// administrators and scripts, on the installation in SORVANE_HOME (or the
// program's folder):
//
//     sorvane-tool COMMAND [ARGS]
//
// Each command writes one JSON object per line on standard output. Message
// boxes are answered with their default button and reported as
// {"type": "box", ...} lines where they happen. A failure writes its
// message on standard error and exits with 1; a wrong command line prints
// the usage and exits with 2. docs/sorvane-tool.md describes the commands.

#include "app/Assembly.h"
#include "app/JsonLines.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/OruConnection.h"
#include "core/Sistema.h"
#include "core/TonePlayer.h"
#include "core/URotinas.h"
#include "framework/VersionLogService.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Where a command writes its lines; boxes come out in between, as they
// are shown.
class TOutput : public TDialogResponder, public TTonePlayer {
public:
    TOutput() { m_out.open(stdout, QIODevice::WriteOnly); }

    void Line(const TJsonObject& object) {
        m_out.write(object.str().toUtf8() + '\n');
        m_out.flush();
    }
    TDialogAnswer Answer(const TDialogRequest& request) override {
        Line(JsonLines::Box(request));
        return JsonLines::DefaultAnswer(request);
    }
    void Beep(int, int) override {}

private:
    QFile m_out;
};

// A usage error: the command line is wrong, not the installation.
struct TUsageError {
    QString message;
};

// ---- Commands -------------------------------------------------------------
// Adding a command: write its function here, taking the output and its
// arguments (raise Exception for a failure, TUsageError for wrong
// arguments), and add one row to kCommands below. A command that needs the
// started system calls GetSistema().Iniciar() itself; a command of a
// feature library links that library in app/CMakeLists.txt.

const char* kindLetter(TDatabaseInfoKind kind) {
    static const char* const kLetters[] = {"G", "A", "O", "C", "F", "X"};
    return kLetters[int(kind)];
}

// The access server's list as the connection manager reads it at start-up:
// a line per company, followed by a line per database (without passwords).
void databases(TOutput& output, const QStringList& arguments) {
    if (!arguments.isEmpty())
        throw TUsageError{QStringLiteral("databases takes no arguments")};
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
void versionLog(TOutput& output, const QStringList& arguments) {
    QString tela;
    QString usuario = GetSistema().Usuario();
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--usuario") && i + 1 < arguments.size())
            usuario = arguments[++i];
        else if (tela.isEmpty() && !arguments[i].startsWith(QLatin1String("--")))
            tela = arguments[i].toUpper();
        else
            throw TUsageError{QStringLiteral("version-log takes SCREEN [--usuario NAME]")};
    }
    if (tela.isEmpty())
        throw TUsageError{QStringLiteral("version-log needs the screen's name")};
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

struct TCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    void (*run)(TOutput&, const QStringList&);
};

const TCommand kCommands[] = {
    {"databases", "", "the access server's companies and databases", databases},
    {"version-log", "SCREEN [--usuario NAME]", "the versions the screen's version history shows", versionLog},
};

QString usage() {
    QString text = QStringLiteral("usage: sorvane-tool COMMAND [ARGS]\n"
                                  "Runs a command on the installation in SORVANE_HOME (or the program's "
                                  "folder);\none JSON object per line on standard output.\n\nCommands:\n");
    for (const TCommand& command : kCommands)
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.arguments),
                         QLatin1String(command.summary));
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QFile err;
    err.open(stderr, QIODevice::WriteOnly);
    QStringList arguments = app.arguments().mid(1);
    const QString name = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const TCommand* command = nullptr;
    for (const TCommand& candidate : kCommands)
        if (name == QLatin1String(candidate.name))
            command = &candidate;
    if (!command) {
        err.write(usage().toUtf8());
        return 2;
    }

    TOutput output;
    Dialogs::Install(&output);
    Tones::Install(&output);
    // A start the access server ends is a failure like any other.
    TSistema::SetExitHandler([](int) {});
    Assembly::RegisterServices();
    try {
        command->run(output, arguments);
    } catch (const TUsageError& e) {
        err.write((QStringLiteral("sorvane-tool %1: %2\n\n").arg(name, e.message) + usage()).toUtf8());
        return 2;
    } catch (const Exception& e) {
        err.write(e.message().toUtf8() + '\n');
        return 1;
    } catch (const std::exception& e) {
        err.write(QByteArray(e.what()) + '\n');
        return 1;
    }
    return 0;
}
