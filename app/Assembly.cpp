/*
 * Makes the system context build its connection manager as a TOruConnection.
 */
#include "app/Assembly.h"

#include "core/OruConnection.h"
#include "core/Sistema.h"

namespace Assembly {

void RegisterServices() {
    TSistema::SetConnectionManagerFactory([] { return std::make_unique<TOruConnection>(); });
}

} // namespace Assembly
