/*
 * Reads a script from the program's Qt resources under ":/schema/". The first call registers those
 * resources once through a function-local static, and a name with no resource stops the program
 * with qFatal.
 */
#include "schema/SchemaScripts.h"

#include <QFile>

static void initSchemaResources() {
    Q_INIT_RESOURCE(schema);
}

namespace SchemaScripts {

QString Read(const QString& name) {
    static const bool initialised = (initSchemaResources(), true);
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("built-in script %s is missing", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace SchemaScripts
