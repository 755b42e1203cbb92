#pragma once

#include "search/UOrdena.h"

// The sort dialog of the customers list.
class TfrmOrdenaCli : public TfrmOrdenaDeclarada {
    Q_OBJECT
public:
    explicit TfrmOrdenaCli(QWidget* owner = nullptr);
};
