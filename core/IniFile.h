#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// An INI file read and written with the rules the Windows workstations use:
// section and key names match without regard to letter case, blanks around a
// value are dropped and the value otherwise kept as written, the first of
// two equal sections or keys wins, lines starting with ";" are comments.
// Writes go to disk at once, atomically (a temporary file renamed over the
// old one), and keep every other line of the file byte for byte: its code
// page and line endings too. A write that fails raises Exception.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The default when the key is missing or its value is not an integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // The default when the key is missing or its value is not a number
    // (a decimal comma is accepted as well as a point).
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    // Every "name=value" line of a section, in file order.
    QStringList ReadSectionValues(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);
    // The section's "name=value" lines become entries, in one write; its
    // comments stay, and the header is added at the end when missing.
    void ReplaceSection(const QString& section, const QStringList& entries);

private:
    struct Entry {
        QString key;
        QString value;
    };
    int findSection(const QString& section) const; // line index of the header, or -1
    int sectionEnd(int header) const;              // index past its last line
    static bool isSectionHeader(const QString& line, QString* name = nullptr);
    static bool splitEntry(const QString& line, Entry* entry);
    void insertLine(int index, const QString& line);
    void removeLines(int from, int to);
    void save() const;

    QString m_fileName;
    QStringList m_lines;
    // Each line's bytes as read, with its line end; empty for a line this
    // object wrote, which is encoded as the file is.
    QVector<QByteArray> m_raw;
    QByteArray m_lineEnd = "\r\n";
    bool m_windowsCodePage = false;
};
