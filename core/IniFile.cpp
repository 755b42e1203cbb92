#include "core/IniFile.h"

#include "db/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace {

// Files copied from the Windows workstations are in their code page.
QString decode(const QByteArray& bytes) {
    QTextCodec::ConverterState state;
    const QString utf8 =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0)
        return utf8;
    return QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QString text = decode(file.readAll());
        text.remove(QLatin1Char('\r'));
        m_lines = text.split(QLatin1Char('\n'));
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }
}

bool TIniFile::isSectionHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool TIniFile::splitEntry(const QString& line, Entry* entry) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    entry->key = t.left(eq).trimmed();
    entry->value = t.mid(eq + 1).trimmed();
    return true;
}

int TIniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionHeader(m_lines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i]))
        ++i;
    return i;
}

bool TIniFile::SectionExists(const QString& section) const {
    return findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const QString marker = QStringLiteral("\x01missing");
    return ReadString(section, key, marker) != marker;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const int header = findSection(section);
    if (header < 0)
        return defaultValue;
    const int end = sectionEnd(header);
    Entry e;
    for (int i = header + 1; i < end; ++i)
        if (splitEntry(m_lines[i], &e) && e.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return e.value;
    return defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int v = ReadString(section, key, QString()).toInt(&ok);
    return ok ? v : defaultValue;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
    QString text = ReadString(section, key, QString());
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok)
        v = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : defaultValue;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    Entry e;
    for (int i = header + 1; i < end; ++i)
        if (splitEntry(m_lines[i], &e))
            out << e.key + QLatin1Char('=') + e.value;
    return out;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    int header = findSection(section);
    if (header < 0) {
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        save();
        return;
    }
    const int end = sectionEnd(header);
    Entry e;
    int last = header;
    for (int i = header + 1; i < end; ++i) {
        if (splitEntry(m_lines[i], &e)) {
            if (e.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
                m_lines[i] = line;
                save();
                return;
            }
            last = i;
        }
    }
    m_lines.insert(last + 1, line);
    save();
}

void TIniFile::EraseSection(const QString& section) {
    const int header = findSection(section);
    if (header < 0)
        return;
    const int end = sectionEnd(header);
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + end);
    save();
}

void TIniFile::save() const {
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(m_fileName, file.errorString()));
    for (const QString& line : m_lines)
        file.write(line.toUtf8() + "\r\n");
    if (!file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(m_fileName, file.errorString()));
}
