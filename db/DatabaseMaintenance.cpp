/*
 * Reads the names of all non-system indexes from the catalogue, then recomputes statistics for
 * each, one statement per quoted name.
 */
#include "db/DatabaseMaintenance.h"

#include "db/SQLConnection.h"

void RecomputeIndexStatistics(TSQLConnection& connection) {
    const TSQLResult indexes = connection.Execute(QStringLiteral(
        "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"));
    for (const TRow& row : indexes.rows)
        connection.ExecuteDirect(QStringLiteral("set statistics index \"%1\"").arg(row[0].toString()));
}
