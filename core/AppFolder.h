#pragma once

#include <QString>

// Where the program keeps its settings files, databases and work folders:
// the folder named by SORVANE_HOME; else, for a program installed in the
// system's program folder, the machine's station folder (/var/lib/sorvane
// for a package); else the folder of the executable (a build folder).
namespace AppFolder {

QString Path();

// Where an installed program lives and where it keeps its installation,
// fixed when the build is configured (from the install prefix).
struct TInstallLayout {
    QString programFolder;
    QString home;
};
TInstallLayout InstalledLayout();

// The rule of Path() for a given SORVANE_HOME and executable folder.
QString Resolve(const QString& sorvaneHome, const QString& programFolder, const TInstallLayout& installed);

// "MONO:rest" (any letter case) names a database inside the installation:
// <folder>/bdados/<rest>. Other paths come back unchanged.
QString ExpandMonoPath(const QString& path, const QString& folder = Path());

} // namespace AppFolder
