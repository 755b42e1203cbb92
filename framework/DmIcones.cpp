/*
 * Builds the icon module, fills its image list and records it as the current instance; Instance
 * returns whichever module was constructed last and is still alive.
 */
#include "framework/DmIcones.h"

#include "components/StandardImages.h"
#include "components/uKxImageList.h"

#include <QPointer>

namespace {

QPointer<TdmIcones> g_instance;

} // namespace

TdmIcones::TdmIcones(QObject* owner) : QObject(owner), imPadrao(new TKxImageList(this)) {
    setObjectName(QStringLiteral("dmIcones"));
    imPadrao->setObjectName(QStringLiteral("imPadrao"));
    StandardImages::Fill(*imPadrao, StandardImages::IconModuleCount);
    g_instance = this;
}

TdmIcones::~TdmIcones() {
    // Only the recorded module clears the pointer, so destroying an older one leaves a newer one
    // in place.
    if (g_instance == this)
        g_instance = nullptr;
}

TdmIcones* TdmIcones::Instance() {
    return g_instance;
}
