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
//
// Adding a command: write its function in the feature's file under
// app/tool/ (raise Exception for a failure, TUsageError for wrong
// arguments; a command that needs the started system calls
// GetSistema().Iniciar() itself), add a row to that file's table, and link
// the feature's logic library in app/CMakeLists.txt.

#include "app/Assembly.h"
#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

namespace {

QVector<TToolCommand> allCommands() {
    QVector<TToolCommand> commands;
    for (QVector<TToolCommand> (*table)() :
         {AccessCommands, SalesCommands, ParamCommands, SearchCommands, JournalCommands, MakerCommands,
          MailCommands, TaxCodeCommands, TrackerCommands, ReportCommands})
        commands += table();
    return commands;
}

QString usage(const QVector<TToolCommand>& commands) {
    QString text = QStringLiteral("usage: sorvane-tool COMMAND [ARGS]\n"
                                  "Runs a command on the installation in SORVANE_HOME (or the program's "
                                  "folder);\none JSON object per line on standard output.\n\nCommands:\n");
    for (const TToolCommand& command : commands)
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.arguments),
                         QLatin1String(command.summary));
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    // A report draws its pages with fonts, which need the GUI module; no
    // window opens, so it never needs a display.
    const bool report = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (report)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application(report ? new QApplication(argc, argv)
                                                               : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QFile err;
    err.open(stderr, QIODevice::WriteOnly);
    const QVector<TToolCommand> commands = allCommands();
    QStringList arguments = app.arguments().mid(1);
    const QString name = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const TToolCommand* command = nullptr;
    for (const TToolCommand& candidate : commands)
        if (name == QLatin1String(candidate.name))
            command = &candidate;
    if (!command) {
        err.write(usage(commands).toUtf8());
        return 2;
    }

    TToolOutput output;
    Dialogs::Install(&output);
    Tones::Install(&output);
    // A start the access server ends is a failure like any other.
    TSistema::SetExitHandler([](int) {});
    Assembly::RegisterServices();
    try {
        command->run(output, arguments);
    } catch (const TUsageError& e) {
        err.write(
            (QStringLiteral("sorvane-tool %1: %2\n\n").arg(name, e.message) + usage(commands)).toUtf8());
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
