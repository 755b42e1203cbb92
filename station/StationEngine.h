#pragma once

#include "station/ScanEngine.h"

#include <memory>

// The station's scan engine with the station's stock paths, as the window,
// sorvane-scan and the benchmarks run it; Create starts it.
std::unique_ptr<TScanEngine> MakeStationEngine(IScanObserver* observer, QObject* parent = nullptr);
