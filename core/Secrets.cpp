#include "core/Secrets.h"

#include "core/AppFolder.h"
#include "core/IniFile.h"

#include <QDir>

namespace Secrets {

QString FileName() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Segredos.ini"));
}

QString Value(const QString& section, const QString& key) {
    return TIniFile(FileName()).ReadString(section, key, QString());
}

QString DatabasePassword(const QString& selector) {
    static const QStringList kSelectors = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                           QStringLiteral("7"), QStringLiteral("8")};
    if (!kSelectors.contains(selector))
        return QString();
    return Value(QStringLiteral("SenhasBanco"), selector);
}

} // namespace Secrets
