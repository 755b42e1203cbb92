// sorvane-demo DIR: creates a demo installation in DIR and prints the sample
// barcodes with the verdict each gives at the station.

#include "DemoInstallation.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        err << "usage: sorvane-demo DIR\n"
               "Creates a demo installation of the station in DIR (settings and databases).\n";
        return 2;
    }
    DemoInstallation demo(args[1]);
    try {
        demo.Create();
    } catch (const Exception& e) {
        err << "sorvane-demo: " << e.message() << '\n';
        return 1;
    }
    out << "Demo installation created in " << demo.Folder() << "\n\nSample barcodes:\n";
    demo.PrintBarcodes(out);
    return 0;
}
