#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reading the tax-code table's source files: no database here, so that
// the fuzz target and the module share one reader.
namespace TabelaTIPI {

// The file's text: UTF-8, or Windows-1252 when it is not valid UTF-8; the
// lines without their line ends.
QStringList Linhas(const QByteArray& dados);

// A line of "LISTA_NCM.csv": code ";" description.
struct TRegNCM {
    QString codigo;       // digits only
    QString descCompleta; // the description without double quotes
    QString desc;         // its first 100 characters
    QString tipo;         // "S" for 4 digits, "I" for 8
};
// Nothing for a line to skip: no code of 4 or 8 digits, or no description.
std::optional<TRegNCM> LinhaNCM(const QString& linha);

// A line of "ncm_un_trib.csv": code ";" unit ";" unit description.
struct TUnidadeTrib {
    QString ncm;
    QString unidade;
    QString descricao; // at most 30 characters, the column's width
};
// Nothing when the line has fewer than three non-empty pieces, the code is
// empty or longer than 8, or the unit is longer than its column (10).
std::optional<TUnidadeTrib> LinhaUnidade(const QString& linha);

} // namespace TabelaTIPI
