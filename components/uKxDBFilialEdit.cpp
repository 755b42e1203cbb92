#include "uKxDBFilialEdit.h"

#include "FieldDataLink.h"

void TKxDBFilialEdit::SetDataField(TClientDataSet* dataSet, const QString& fieldName) {
    delete m_link;
    m_link = dataSet ? new TDBEditLink(this, dataSet, fieldName) : nullptr;
}
