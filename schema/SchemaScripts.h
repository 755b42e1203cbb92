#pragma once

#include <QString>

// The SQL scripts of the ERP and access databases and the demo data, built
// into the program so that a fresh installation needs no files beside it.
namespace SchemaScripts {

// name: "erp.sql", "access.sql", "demo/erp-demo.sql" ... An unknown name is a
// programming error and aborts with a clear message.
QString Read(const QString& name);

} // namespace SchemaScripts
