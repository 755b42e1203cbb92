/*
 * Registers the three ticket forms in turn, each through its own Registrar.
 */
#include "services/tracker/Registro.h"

#include "services/tracker/UfrmCadRedmine.h"
#include "services/tracker/UfrmPesqRedmine.h"
#include "services/tracker/UfrmRedmineInterno.h"

namespace Tickets {

void Registrar() {
    TfrmCadRedmine::Registrar();
    TfrmPesqRedmine::Registrar();
    TfrmRedmineInterno::Registrar();
}

} // namespace Tickets
