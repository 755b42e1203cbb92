#pragma once

#include <QString>

// Deployment secrets (database passwords, keys shared with the maker's
// servers) live in Segredos.ini in the application folder, never in the
// source. A missing file or entry reads as empty text. Values read here are
// never logged, shown or written anywhere else.
namespace Secrets {

QString FileName();
QString Value(const QString& section, const QString& key);

// The built-in database password table: selectors "1" to "8" name its
// entries (section "SenhasBanco"); any other selector gives empty text.
QString DatabasePassword(const QString& selector);

} // namespace Secrets
