#pragma once

#include <QString>
#include <QStringList>

// An INI file read and written with the rules the Windows workstations use:
// section and key names match without regard to letter case, blanks around a
// value are dropped and the value otherwise kept as written, the first of
// two equal sections or keys wins, lines starting with ";" are comments.
// Writes go to disk at once and keep every other line of the file.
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

private:
    struct Entry {
        QString key;
        QString value;
    };
    int findSection(const QString& section) const; // line index of the header, or -1
    int sectionEnd(int header) const;              // index past its last line
    static bool isSectionHeader(const QString& line, QString* name = nullptr);
    static bool splitEntry(const QString& line, Entry* entry);
    void save() const;

    QString m_fileName;
    QStringList m_lines;
};
