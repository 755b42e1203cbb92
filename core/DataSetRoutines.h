#pragma once

#include <QString>

class TClientDataSet;

// The client-dataset housekeeping of URotinas.

// Its record count when it is open, else 0.
int ContarRegistros(const TClientDataSet& dataSet);
// Makes it an empty open set for new work: with its filter off, empties it
// when open (every record) or creates it when closed, sets the index field
// names when given and the change-log switch, then puts the filter back.
void PrepararDataSet(TClientDataSet& dataSet, const QString& indexFieldNames, bool manterLog);
// Deletes the current record, or every record with display updates held
// back; a record's nested rows go first. Nothing happens to an empty set.
void ApagarRegistros(TClientDataSet& dataSet, bool todos);
// Sets a Boolean field of the current record and posts it; a failure is
// dropped and the edit cancelled.
void MarcarCampo(TClientDataSet& dataSet, bool valor, const QString& campo);
// MarcarCampo on every record, display updates held back, then back to the
// first record.
void MarcarRegistros(TClientDataSet& dataSet, bool valor, const QString& campo);
