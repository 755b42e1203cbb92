/*
 * Checks the two image modules: a TdmIcones registers itself as the single Instance and holds 58
 * images, while each TDmGlobal holds 64, with the same action names across instances and the first
 * 58 images equal to the icon module's. Deleting the icon module clears Instance, and a TKxButton
 * shows the image its action names in the list it is given.
 */
#include "components/uKxButton.h"
#include "components/uKxImageList.h"
#include "framework/DmGlobal.h"
#include "framework/DmIcones.h"

#include <gtest/gtest.h>

TEST(ImageModules, TheIconModuleHasTheFirst58ImagesAndTheGlobalModuleAll64) {
    QObject owner;
    auto* icones = new TdmIcones(&owner);
    EXPECT_EQ(TdmIcones::Instance(), icones);
    TDmGlobal global(&owner);
    // A second global module must agree with the first on every action name.
    TDmGlobal another(&owner);
    ASSERT_EQ(icones->imPadrao->Count(), 58);
    ASSERT_EQ(global.imPadrao->Count(), 64);
    EXPECT_EQ(icones->imPadrao->objectName(), QStringLiteral("imPadrao"));
    EXPECT_EQ(global.findChild<TKxImageList*>(QStringLiteral("imPadrao")), global.imPadrao);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(another.imPadrao->Images(i).Action(), global.imPadrao->Images(i).Action());
        if (i < 58) {
            EXPECT_EQ(icones->imPadrao->Images(i).Image(), global.imPadrao->Images(i).Image()) << i;
        }
    }
    // Deleting the module clears Instance rather than leaving a stale pointer.
    delete icones;
    EXPECT_FALSE(TdmIcones::Instance());
}

// WHATSAPP lies past the icon module's 58 images, so the same action gets a glyph from the global
// list only; IMPRIMIR_TUDO is in neither.
TEST(ImageModules, AButtonShowsTheModulesImageForItsActionAndNoneForAWordTheListLacks) {
    QObject owner;
    TdmIcones icones(&owner);
    TDmGlobal global(&owner);
    const struct {
        TKxImageList* list;
        const char* action;
        bool image;
    } cases[] = {{global.imPadrao, "ATUALIZAR", true},
                 {global.imPadrao, "WHATSAPP", true},
                 {icones.imPadrao, "WHATSAPP", false}, // past the icon module's 58
                 {global.imPadrao, "IMPRIMIR_TUDO", false}};
    for (const auto& c : cases) {
        TKxButton button;
        button.SetImageList(c.list);
        button.SetAction(QLatin1String(c.action));
        EXPECT_EQ(!button.Glyph().isNull(), c.image) << c.action;
    }
}
