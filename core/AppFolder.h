#pragma once

#include <QString>

// Where the program keeps its settings files, databases and work folders:
// the folder named by SORVANE_HOME, else the folder of the executable.
namespace AppFolder {

QString Path();

// "MONO:rest" (any letter case) names a database inside the installation:
// <folder>/bdados/<rest>. Other paths come back unchanged.
QString ExpandMonoPath(const QString& path, const QString& folder = Path());

} // namespace AppFolder
