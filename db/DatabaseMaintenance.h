#pragma once

class TSQLConnection;

// Recomputes the selectivity of every user index. Firebird plans with these
// figures; after a bulk load they still describe the empty tables, and the
// optimizer may then walk a whole index where a narrow one would do.
void RecomputeIndexStatistics(TSQLConnection& connection);
