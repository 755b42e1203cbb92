#pragma once

#include "db/FieldDefs.h"
#include "db/SQLResult.h"

#include <QBitArray>
#include <vector>

// What happened to a record since its data was loaded or last applied.
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// One row of a data packet. In a change set (TClientDataSet::Delta) the
// status says what happened to the row; a modified record appears as its
// before-image (usUnmodified) followed by its changed image (usModified), in
// which the fields the change left alone carry no new value (Unassigned).
struct TPacketRow {
    TRow Values;
    TUpdateStatus Status = TUpdateStatus::usUnmodified;
    QBitArray Unassigned; // empty: every field carries a value
};

// The data a provider hands to a client dataset, or a client dataset's
// change set: field definitions and rows.
struct TDataPacket {
    TFieldDefs FieldDefs;
    std::vector<TPacketRow> Rows;
};
