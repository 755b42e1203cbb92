/*
 * Picks the program's home folder from the environment, the executable's folder and the install
 * layout fixed at build time, and maps "MONO:" database paths into that folder.
 */
#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppFolder {

QString Path() {
    return Resolve(qEnvironmentVariable("SORVANE_HOME"), QCoreApplication::applicationDirPath(),
                   InstalledLayout());
}

TInstallLayout InstalledLayout() {
    return {QStringLiteral(SORVANE_INSTALLED_PROGRAM_FOLDER), QStringLiteral(SORVANE_INSTALLED_HOME)};
}

QString Resolve(const QString& sorvaneHome, const QString& programFolder, const TInstallLayout& installed) {
    if (!sorvaneHome.isEmpty())
        return QDir(sorvaneHome).absolutePath();
    // Compared as the files they name: /bin is /usr/bin on a merged system.
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so such a folder never counts
    // as the installed one and the executable's folder is used.
    if (!program.isEmpty() && program == QFileInfo(installed.programFolder).canonicalFilePath())
        return installed.home;
    return programFolder;
}

QString ExpandMonoPath(const QString& path, const QString& folder) {
    // Only the first five characters are upper-cased for the test, so "mono:" also matches while
    // the rest keeps its case.
    if (!path.left(5).toUpper().startsWith(QLatin1String("MONO:")))
        return path;
    return QDir(folder).filePath(QStringLiteral("bdados/") + path.mid(5));
}

} // namespace AppFolder
