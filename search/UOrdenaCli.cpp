/*
 * Passes Search::OrdenacaoCli's names, columns and ini section to the generic declared dialog.
 */
#include "search/UOrdenaCli.h"

TfrmOrdenaCli::TfrmOrdenaCli(QWidget* owner) : TfrmOrdenaDeclarada(owner, Search::OrdenacaoCli()) {
    setObjectName(QStringLiteral("frmOrdenaCli"));
}
