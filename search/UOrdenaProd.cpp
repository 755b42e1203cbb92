/*
 * Passes Search::OrdenacaoProd's names, columns and ini section to the generic declared dialog.
 */
#include "search/UOrdenaProd.h"

TfrmOrdenaProd::TfrmOrdenaProd(QWidget* owner) : TfrmOrdenaDeclarada(owner, Search::OrdenacaoProd()) {
    setObjectName(QStringLiteral("frmOrdenaProd"));
}
