/*
 * Passes Search::OrdenacaoMP's names, columns and ini section to the generic declared dialog.
 */
#include "search/UOrdenaMP.h"

TfrmOrdenaMP::TfrmOrdenaMP(QWidget* owner) : TfrmOrdenaDeclarada(owner, Search::OrdenacaoMP()) {
    setObjectName(QStringLiteral("frmOrdenaMP"));
}
