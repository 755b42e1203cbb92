#pragma once

#include <QString>

class TSQLConnection;

// The PARAM table: company-wide settings, a text value per group and key.
// A missing row and a null value both read as empty text; each reader
// applies its own default.
namespace ParamStore {

// A database error shows "Erro ao abrir a tabela PARAM" and is raised again.
QString ReadParam(TSQLConnection& connection, const QString& group, const QString& key);
// The value trimmed, as a decimal integer; anything else is 0.
int ReadParamInt(TSQLConnection& connection, const QString& group, const QString& key);
// Updates the row, or inserts it when there is none. Runs on the
// connection's automatic commit unless the caller has a transaction open.
void WriteParam(TSQLConnection& connection, const QString& group, const QString& key, const QString& value);

// An account code with a dot between its levels. The format is a row of
// two-digit level widths ("0102": one digit, then two); a code with any
// non-digit, or a format level that is not a positive number, comes back
// unchanged; digits beyond the last level are dropped.
QString FormatAccountCode(const QString& code, const QString& format);

} // namespace ParamStore
