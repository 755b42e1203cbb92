/*
 * Builds an in-memory product table with three posted rows, an unfilled memo and a hidden column,
 * left on the first record with an empty change log.
 */
#pragma once

#include "db/ClientDataSet.h"

// A small set of products the widget tests show and edit.
inline void FillProducts(TClientDataSet& cds) {
    cds.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftInteger);
    cds.FieldDefs().Add(QStringLiteral("DESCR"), TFieldType::ftString, 10);
    cds.FieldDefs().Add(QStringLiteral("PRECO"), TFieldType::ftFloat);
    cds.FieldDefs().Add(QStringLiteral("OBS"), TFieldType::ftMemo);
    cds.FieldDefs().Add(QStringLiteral("SEGREDO"), TFieldType::ftString, 5);
    cds.CreateDataSet();
    const struct {
        int cod;
        const char* descr;
        double preco;
    } rows[] = {{1, "Bota", 199.9}, {2, "Botina", 1234.5}, {3, "Sandalia", 0}};
    for (const auto& r : rows) {
        cds.Append();
        cds.FieldByName(QStringLiteral("COD")).setAsInteger(r.cod);
        cds.FieldByName(QStringLiteral("DESCR")).setAsString(QLatin1String(r.descr));
        cds.FieldByName(QStringLiteral("PRECO")).setAsFloat(r.preco);
        cds.Post();
    }
    // Merging makes the appended rows count as stored, so editing one row later gives
    // ChangeCount() 1, and Cancel brings these values back.
    cds.MergeChangeLog();
    // With SEGREDO hidden, four fields stay visible, which is the column count the grid tests
    // expect.
    cds.FieldByName(QStringLiteral("SEGREDO")).SetVisible(false);
    cds.First();
}
