/*
 * Names the shared module and its image list, then fills the list with the global module's count
 * of standard images.
 */
#include "framework/DmGlobal.h"

#include "components/StandardImages.h"
#include "components/uKxImageList.h"

TDmGlobal::TDmGlobal(QObject* owner) : TGlobalChangeLog(owner), imPadrao(new TKxImageList(this)) {
    setObjectName(QStringLiteral("DmGlobal"));
    imPadrao->setObjectName(QStringLiteral("imPadrao"));
    StandardImages::Fill(*imPadrao, StandardImages::GlobalModuleCount);
}
