/*
 * Loads an INI file into parallel lists of decoded lines and raw bytes, and answers reads by
 * scanning those lines. A write edits the lists and then saves the whole file at once. Lines read
 * from disk are saved back from their original bytes. Lines the object added or changed are
 * encoded in the code page detected on load and end with the line end of the file's first line.
 * The first section or key that matches without regard to case is the one used.
 */
#include "core/IniFile.h"

#include "db/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace {

// Files copied from the Windows workstations are in their code page.
bool isUtf8(const QByteArray& bytes) {
    // Decodes the whole file as UTF-8 and counts invalid sequences. A single bad sequence makes
    // the file count as Windows-1252. An empty or plain ASCII file counts as UTF-8.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

QTextCodec* codecOf(bool windowsCodePage) {
    return QTextCodec::codecForName(windowsCodePage ? "Windows-1252" : "UTF-8");
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {
    // A missing or unreadable file leaves the object empty with UTF-8 and "\r\n" line ends, so the
    // first write creates the file.
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_windowsCodePage = !isUtf8(bytes);
    QTextCodec* codec = codecOf(m_windowsCodePage);
    int start = 0;
    // Each piece keeps its own '\n', and a final piece without one is kept too. Example: "a\r\nb"
    // gives raw pieces "a\r\n" and "b" and lines "a" and "b".
    while (start < bytes.size()) {
        int end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray raw = bytes.mid(start, end - start);
        // The line end is taken from the first line that has one.
        if (m_raw.isEmpty() && raw.endsWith('\n'))
            m_lineEnd = raw.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        m_raw << raw;
        m_lines << codec->toUnicode(raw).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        start = end;
    }
}

// An empty raw entry marks the line as new, so save encodes it instead of copying bytes.
void TIniFile::insertLine(int index, const QString& line) {
    m_lines.insert(index, line);
    m_raw.insert(index, QByteArray());
}

void TIniFile::removeLines(int from, int to) {
    m_lines.erase(m_lines.begin() + from, m_lines.begin() + to);
    m_raw.erase(m_raw.begin() + from, m_raw.begin() + to);
}

// The name runs from after '[' to the first ']', and anything after that is ignored. Example: "[
// Paths ] ;x" gives Paths.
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

// The line is split at its first '=', so a value may contain '='. Example: "a = b=c" gives key a
// and value "b=c". Lines without '=' are ignored.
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

// Returns the index of the next header, or the line count when the section is last.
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
    // An absent key returns this marker, which stands apart from any ordinary stored text.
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
    // A missing key reads as empty text, which fails toInt, so the default is returned. Text such
    // as "12abc" falls back to the default as well.
    const int v = ReadString(section, key, QString()).toInt(&ok);
    return ok ? v : defaultValue;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
    QString text = ReadString(section, key, QString());
    bool ok = false;
    // The first attempt uses a point as the decimal separator. Example: "3,5" fails there, then
    // succeeds as 3.5 after the comma is replaced.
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
    // A missing section is appended at the end of the file, with the entry right after its header.
    if (header < 0) {
        insertLine(m_lines.size(), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        insertLine(m_lines.size(), line);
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
                // Clearing the raw bytes makes save encode the new text. The line keeps its
                // position.
                m_raw[i].clear();
                save();
                return;
            }
            last = i;
        }
    }
    // A new key goes after the section's last entry, or right after the header when there is none,
    // so trailing blank or comment lines stay below it.
    insertLine(last + 1, line);
    save();
}

void TIniFile::EraseSection(const QString& section) {
    const int header = findSection(section);
    if (header < 0)
        return;
    // Removes everything from the header up to the next header, including the section's comments
    // and blank lines.
    removeLines(header, sectionEnd(header));
    save();
}

void TIniFile::ReplaceSection(const QString& section, const QStringList& entries) {
    int header = findSection(section);
    if (header < 0) {
        insertLine(m_lines.size(), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        header = m_lines.size() - 1;
    }
    // The new entries go where the first old one was, else after the
    // section's last written line (blank lines before the next header stay).
    int at = -1;
    int lastText = header;
    Entry e;
    // The end is recomputed on every pass because removals shift the lines. After a removal, i
    // stays put so the line that moved into its place is examined.
    for (int i = header + 1; i < sectionEnd(header);) {
        if (splitEntry(m_lines[i], &e)) {
            if (at < 0)
                at = i;
            removeLines(i, i + 1);
            continue;
        }
        if (!m_lines[i].trimmed().isEmpty())
            lastText = i;
        ++i;
    }
    if (at < 0)
        at = lastText + 1;
    for (const QString& entry : entries)
        insertLine(at++, entry);
    save();
}

void TIniFile::save() const {
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(m_fileName, file.errorString()));
    QTextCodec* codec = codecOf(m_windowsCodePage);
    // Untouched lines are copied from their original bytes. Example: for "a\r\nb" with "c"
    // appended, "b" is no longer last and gains "\r\n", and "c" ends with "\r\n". A last line that
    // had no line end and is still last stays without one.
    for (int i = 0; i < m_lines.size(); ++i) {
        QByteArray bytes = m_raw[i].isEmpty() ? codec->fromUnicode(m_lines[i]) : m_raw[i];
        // a line that ended the file without a line end may no longer be the last
        if (!bytes.endsWith('\n') && (i + 1 < m_lines.size() || m_raw[i].isEmpty()))
            bytes += m_lineEnd;
        file.write(bytes);
    }
    // Only commit replaces the old file, so a failure at any earlier point leaves the previous
    // contents on disk.
    if (!file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(m_fileName, file.errorString()));
}
