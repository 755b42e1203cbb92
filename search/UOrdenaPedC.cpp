/*
 * Passes Search::OrdenacaoPedC's names, columns and ini section to the generic declared dialog.
 */
#include "search/UOrdenaPedC.h"

TfrmOrdenaPedC::TfrmOrdenaPedC(QWidget* owner) : TfrmOrdenaDeclarada(owner, Search::OrdenacaoPedC()) {
    setObjectName(QStringLiteral("frmOrdenaPedC"));
}
