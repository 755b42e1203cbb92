#pragma once

#include "search/UOrdena.h"

// The sort dialog of the raw materials list.
class TfrmOrdenaMP : public TfrmOrdenaDeclarada {
    Q_OBJECT
public:
    explicit TfrmOrdenaMP(QWidget* owner = nullptr);
};
