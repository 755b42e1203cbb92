#pragma once

#include <QString>

// Deployment secrets (database passwords, keys shared with the maker's
// servers) live in Segredos.ini in the application folder, never in the
// source. A missing file or entry reads as empty text; a file that is there
// but cannot be read or parsed (a folder, no permission, damaged) raises
// ESistemaError with its path, and one that others than its owner may read
// is reported in a warning box, once per file. Values read here are never
// logged, shown or written anywhere else.
namespace Secrets {

QString FileName();
QString Value(const QString& section, const QString& key);

// The built-in database password table: selectors "1" to "8" name its
// entries (section "SenhasBanco"); any other selector gives empty text.
QString DatabasePassword(const QString& selector);

// The access server's credentials, section "ServidorAcesso": the system
// key ChaveSistema (32 lower-case hex digits) and the key table TabelaChave
// (4096 bytes written as 8192 hex digits). ESistemaError naming the entry,
// never its value, when it is missing or malformed.
QString AccessServerSystemKey();
QByteArray AccessServerKeyTable();

} // namespace Secrets
