#pragma once

#include <QString>
#include <QTextStream>

// A complete installation to try the station on: Parametros.ini,
// Sorvane.Ini and the ERP and access databases, embedded, with realistic data
// under <folder>/bdados/. Refuses (raising Exception, changing nothing) when
// the folder already holds an installation; a failure half-way removes what
// it made.
class DemoInstallation {
public:
    explicit DemoInstallation(QString folder);

    const QString& Folder() const { return m_folder; }
    bool Exists() const;
    void Create();
    // The sample barcodes and the verdict each should give, as a table.
    void PrintBarcodes(QTextStream& out) const;

private:
    void createDatabase(const QString& iniPath, const QStringList& scripts) const;

    QString m_folder;
};
