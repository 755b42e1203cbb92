/*
 * Binds the branch edit to a dataset field, replacing any earlier link.
 */
#include "components/uKxDBFilialEdit.h"

#include "components/FieldDataLink.h"

void TKxDBFilialEdit::SetDataField(TClientDataSet* dataSet, const QString& fieldName) {
    delete m_link;
    m_link = dataSet ? new TDBEditLink(this, dataSet, fieldName) : nullptr;
}
