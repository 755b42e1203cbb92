#pragma once

#include "search/UOrdena.h"

// The sort dialog of the products list.
class TfrmOrdenaProd : public TfrmOrdenaDeclarada {
    Q_OBJECT
public:
    explicit TfrmOrdenaProd(QWidget* owner = nullptr);
};
