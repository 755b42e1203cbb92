#include "core/Secrets.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Every line a blank, a comment, a [section] or a key=value; anything else
// is a damaged file (or not a secrets file at all).
QString parseProblem(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const bool fine =
            !line.contains('\0') && (line.isEmpty() || line.startsWith(';') ||
                                     (line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0);
        if (!fine)
            return QStringLiteral("a linha %1 não é uma seção nem uma chave").arg(i + 1);
    }
    return QString();
}

// The passwords are for the station's own users; as ssh does for keys, a
// file others may read is reported, once per file, and still used. Its group
// may read it where the installation folder belongs to that group and is
// closed to others: the installed station, whose group is its operators.
bool readableBeyondTheStationsUsers(const QFileInfo& file) {
    const QFileDevice::Permissions permissions = file.permissions();
    if (permissions & QFileDevice::ReadOther)
        return true;
    if (!(permissions & QFileDevice::ReadGroup))
        return false;
    const QFileInfo folder(file.absolutePath());
    const bool folderOfTheGroup = folder.groupId() == file.groupId() &&
                                  !(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther));
    return !folderOfTheGroup;
}

void warnIfOthersMayRead(const QString& fileName) {
    static QStringList warned;
    if (!readableBeyondTheStationsUsers(QFileInfo(fileName)) || warned.contains(fileName))
        return;
    warned << fileName;
    Dialogs::Warning(QStringLiteral("O arquivo de segredos %1 pode ser lido por outros usuários. "
                                    "Deixe-o legível só para o dono: chmod 600 %1")
                         .arg(fileName));
}

// A missing file reads as empty; one that is there must read and parse.
TIniFile readFile() {
    const QString fileName = Secrets::FileName();
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return TIniFile(fileName);
    QString problem;
    QFile file(fileName);
    if (info.isDir())
        problem = QStringLiteral("é uma pasta");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else
        problem = parseProblem(file.readAll());
    if (!problem.isEmpty())
        throw ESistemaError(
            QStringLiteral("Não foi possível ler o arquivo de segredos %1: %2.").arg(fileName, problem));
    warnIfOthersMayRead(fileName);
    return TIniFile(fileName);
}

} // namespace

namespace Secrets {

QString FileName() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Segredos.ini"));
}

QString Value(const QString& section, const QString& key) {
    return readFile().ReadString(section, key, QString());
}

QString DatabasePassword(const QString& selector) {
    static const QStringList kSelectors = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                           QStringLiteral("7"), QStringLiteral("8")};
    if (!kSelectors.contains(selector))
        return QString();
    return Value(QStringLiteral("SenhasBanco"), selector);
}

namespace {

const QString kAccessServer = QStringLiteral("ServidorAcesso");

bool isLowerHex(const QString& text) {
    static const QString kDigits = QStringLiteral("0123456789abcdef");
    for (const QChar c : text)
        if (!kDigits.contains(c))
            return false;
    return true;
}

// The value of an access-server entry: exactly `digits` hex digits.
QString hexEntry(const QString& key, int digits, Qt::CaseSensitivity letters) {
    const QString value = Value(kAccessServer, key);
    const QString checked = letters == Qt::CaseSensitive ? value : value.toLower();
    if (value.size() == digits && isLowerHex(checked))
        return value;
    const QString lower = letters == Qt::CaseSensitive ? QStringLiteral(" minúsculos") : QString();
    throw ESistemaError(
        QStringLiteral("%1: [%2] %3 ausente ou inválida (são esperados %4 dígitos hexadecimais%5).")
            .arg(FileName(), kAccessServer, key)
            .arg(digits)
            .arg(lower));
}

} // namespace

QString AccessServerSystemKey() {
    return hexEntry(QStringLiteral("ChaveSistema"), 32, Qt::CaseSensitive);
}

QByteArray AccessServerKeyTable() {
    return QByteArray::fromHex(hexEntry(QStringLiteral("TabelaChave"), 8192, Qt::CaseInsensitive).toLatin1());
}

} // namespace Secrets
