#pragma once

#include <QStringList>

struct TStationSettings;

// The statement of one day total, composed line by line from the station's
// settings: the boxes updated between :DTINI and :DTFIM, restricted to the
// collection (:COLEC), the conveyor and the injection line when the station
// is set up for them.
enum class TTotalDia { Volumes, Pares };

QStringList ComporTotalDia(TTotalDia total, const TStationSettings& settings);
