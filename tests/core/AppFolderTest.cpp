#include "core/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The installation folder: SORVANE_HOME first; a program in the installed
// program folder (reached through any link to it) uses the machine's station
// folder; a program anywhere else, a build folder, its own folder.
TEST(AppFolder, InstalledProgramsUseTheStationFolderAndBuildsTheirOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/bin")) && root.mkpath(QStringLiteral("build/app")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("usr/bin")), root.filePath(QStringLiteral("bin"))));
    const AppFolder::TInstallLayout installed{root.filePath(QStringLiteral("usr/bin")),
                                              QStringLiteral("/var/lib/sorvane")};
    const QString build = root.filePath(QStringLiteral("build/app"));

    struct Case {
        QString home, programFolder, expected;
    } cases[] = {
        {QString(), installed.programFolder, installed.home},
        {QString(), root.filePath(QStringLiteral("bin")), installed.home},
        {QString(), installed.programFolder + QStringLiteral("/"), installed.home},
        {QString(), build, build},
        {QString(), root.filePath(QStringLiteral("missing")), root.filePath(QStringLiteral("missing"))},
        {root.filePath(QStringLiteral("site")), installed.programFolder,
         root.filePath(QStringLiteral("site"))},
        {root.filePath(QStringLiteral("site")), build, root.filePath(QStringLiteral("site"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppFolder::Resolve(c.home, c.programFolder, installed), c.expected)
            << c.home.toStdString() << " " << c.programFolder.toStdString();

    // A relative SORVANE_HOME is taken from the current folder.
    EXPECT_EQ(AppFolder::Resolve(QStringLiteral("site"), build, installed),
              QDir::current().absoluteFilePath(QStringLiteral("site")));
    // An installed layout whose program folder does not exist matches nothing.
    EXPECT_EQ(AppFolder::Resolve(QString(), build, {root.filePath(QStringLiteral("none")), installed.home}),
              build);
}
