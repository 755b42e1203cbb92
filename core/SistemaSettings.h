#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

class TIniFile;

// The system settings of Parametros.ini, read once when the system context
// is created. Every key of the file the context knows is read by its kind,
// with its default:
//   text           the value as written, or the default when missing;
//   integer        the default when missing or not an integer;
//   number         0 when missing or not a number;
//   strict integer read as text and converted: not an integer is an error;
//   flag           true when exactly "S";
//   section        every "name=value" line of the section.
class TSistemaSettings {
public:
    // Reads every key. The strict integers of [OBS] are converted at once
    // (EConvertError); those of [Intervalo Dias Dup] wait for
    // ConvertIntervals, which the context runs after the access server.
    void Read(const TIniFile& ini);
    void ConvertIntervals();

    QString Text(const QString& section, const QString& key) const;
    int Integer(const QString& section, const QString& key) const;
    double Number(const QString& section, const QString& key) const;
    bool Flag(const QString& section, const QString& key) const;
    QStringList Section(const QString& section) const;

    // The access server replaces database paths.
    void SetText(const QString& section, const QString& key, const QString& value);

private:
    static QString id(const QString& section, const QString& key);
    QHash<QString, QVariant> m_values;
    QHash<QString, QStringList> m_sections;
};
