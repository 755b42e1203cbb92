#pragma once

#include "search/UOrdena.h"

// The sort dialog of the purchase orders list.
class TfrmOrdenaPedC : public TfrmOrdenaDeclarada {
    Q_OBJECT
public:
    explicit TfrmOrdenaPedC(QWidget* owner = nullptr);
};
