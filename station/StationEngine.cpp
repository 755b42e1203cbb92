/*
 * Makes the scan engine over the station's box stock paths (TEstoqueCaixa).
 */
#include "station/StationEngine.h"

#include "station/EstoqueCaixa.h"

std::unique_ptr<TScanEngine> MakeStationEngine(IScanObserver* observer, QObject* parent) {
    return std::make_unique<TScanEngine>(observer, std::make_unique<TEstoqueCaixa>(), parent);
}
