#pragma once

#include "components/uKxFilialEdit.h"

class TClientDataSet;
class TDBEditLink;

// The branch edit bound to a field of a client dataset.
class TKxDBFilialEdit : public TKxCustomFilialEdit {
    Q_OBJECT
public:
    using TKxCustomFilialEdit::TKxCustomFilialEdit;

    void SetDataField(TClientDataSet* dataSet, const QString& fieldName);
    TDBEditLink* DataLink() const { return m_link; }

private:
    TDBEditLink* m_link = nullptr;
};
