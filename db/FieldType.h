#pragma once

// Data types of fields and parameters, shared by queries, stored procedures
// and client datasets.
enum class TFieldType {
    ftUnknown,
    ftString,    // VARCHAR
    ftFixedChar, // CHAR, blank-padded to its declared length
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBCD, // NUMERIC / DECIMAL with a scale
    ftDate,
    ftTime,
    ftDateTime, // TIMESTAMP
    ftMemo,     // text blob
    ftBlob,     // binary blob
    ftBoolean,
    ftDataSet,   // a nested dataset inside each record of a client dataset
};
