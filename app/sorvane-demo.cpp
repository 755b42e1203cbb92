// sorvane-demo [--boxes N] DIR: creates a demo installation in DIR and
// prints the sample barcodes with the verdict each gives at the station.
// --boxes adds generated orders with at least N more boxes, for trying the
// station (or several) on a database of a realistic size.

#include "app/DemoInstallation.h"
#include "db/Exception.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int usage(QTextStream& err) {
    err << "usage: sorvane-demo [--boxes N] DIR\n"
           "Creates a demo installation of the station in DIR (settings and databases).\n"
           "--boxes N also loads generated orders with N more collective boxes (up to "
        << qint64(TGeneratedOrders::kMaxOrders) * TGeneratedOrders::kBoxesPerOrder << ").\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    int orders = 0;
    if (args.size() == 3 && args[0] == QLatin1String("--boxes")) {
        bool ok = false;
        const qint64 boxes = args[1].toLongLong(&ok);
        if (!ok || boxes < 1 ||
            boxes > qint64(TGeneratedOrders::kMaxOrders) * TGeneratedOrders::kBoxesPerOrder)
            return usage(err);
        orders = int((boxes + TGeneratedOrders::kBoxesPerOrder - 1) / TGeneratedOrders::kBoxesPerOrder);
        args = args.mid(2);
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')))
        return usage(err);
    DemoInstallation demo(args[0]);
    try {
        demo.Create(orders);
    } catch (const Exception& e) {
        err << "sorvane-demo: " << e.message() << '\n';
        return 1;
    }
    out << "Demo installation created in " << demo.Folder() << '\n';
    if (orders > 0) {
        const int first = TGeneratedOrders::Order(0);
        out << orders << " generated orders (" << qint64(orders) * TGeneratedOrders::kBoxesPerOrder
            << " boxes), " << TGeneratedOrders::OrderNumber(first) << " to "
            << TGeneratedOrders::OrderNumber(TGeneratedOrders::Order(orders - 1))
            << "; a pending box of the first one: " << TGeneratedOrders::Label(first, 1, 9) << '\n';
    }
    out << "\nSample barcodes:\n";
    demo.PrintBarcodes(out);
    return 0;
}
