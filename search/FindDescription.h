#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace Search {

// One entry of a search description's field list, written
// Caption[Column:TYP]= or Caption[Column:TYP|Width]=.
struct TFindField {
    QString caption; // what "Pesquisa por" shows
    QString column;  // the result column searched and ordered by
    QString type;    // STR, INT, TIM or COT
    int width = 0;   // grid width in pixels; 0: the grid's default
};

// A search description: element 0 the field list, elements 1 onwards the
// lines of the base statement (SELECT, FROM, further lines).
using TPesquisa = QStringList;

// The field list's entries in order. Text that is no well-formed entry, or
// an entry of an unknown type, is skipped: a caller's description never
// stops the dialog.
QVector<TFindField> ParseFieldList(const QString& fieldList);

} // namespace Search
