#pragma once

#include <QDateTime>
#include <QStringList>

class TSQLQuery;

// Small routines the station's units share.

// The items of a sector list setting: commas and blanks separate them,
// empty items are dropped ("04, 05" and "04,05" are both 04 and 05).
QStringList SepararSetores(const QString& lista);

// The zero date of the ERP's timestamps: 30/12/1899 00:00. A missing date
// counts as this one.
const QDateTime& DataZero();

// A cancellation time as the station shows it, "dd/mm hh:mm"; a box
// without one shows the zero date, 30/12 00:00.
QString FormatarDataCancelamento(const QDateTime& dataCanc);

// Opens the query afresh and answers the first column of every row: the
// sector codes of the station's look-ups.
QStringList LerCodigos(TSQLQuery& query);

// A sub-ticket number as four digits, "0007".
QString FormatarSubficha(qint64 talao);

// The text, never null: a null text would reach the database as NULL where
// the station writes and compares empty text.
QString SemNulo(const QString& text);
