#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace AppFolder {

QString Path() {
    const QString home = qEnvironmentVariable("SORVANE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ExpandMonoPath(const QString& path, const QString& folder) {
    if (!path.left(5).toUpper().startsWith(QLatin1String("MONO:")))
        return path;
    return QDir(folder).filePath(QStringLiteral("bdados/") + path.mid(5));
}

} // namespace AppFolder
