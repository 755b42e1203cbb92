#pragma once

#include "core/GlobalChangeLog.h"

class TKxImageList;

// The ERP's shared data module, component name "DmGlobal": the 64 standard
// button images (imPadrao) beside the change-log writer every screen uses.
class TDmGlobal : public TGlobalChangeLog {
    Q_OBJECT
public:
    explicit TDmGlobal(QObject* owner = nullptr);

    TKxImageList* imPadrao;
};
