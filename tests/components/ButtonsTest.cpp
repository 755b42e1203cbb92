/*
 * Tests the standard image lists, the image-list items, how a TKxButton chooses, greys and places
 * its glyph, and TKxButtonPopup's menu. StandardImages::Fill loads a given number of standard
 * pictures, and the smaller icon list must match the start of the global list. A button resolves
 * its glyph from its image list, by action word or by index, or falls back to its own icon, and
 * the resolution is redone when the list arrives later. CalcButtonLayout is checked as a plain
 * function of sizes, margin and spacing. The popup tests check the click order, the menu's lines
 * and the choice callback.
 */
#include "components/StandardImages.h"
#include "components/uKxButton.h"
#include "components/uKxButtonPopup.h"
#include "components/uKxGraphics.h"
#include "components/uKxImageList.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whether the glyph's opaque pixels appear somewhere in a picture of the button.
bool containsGlyph(const QImage& picture, const QImage& glyph) {
    // Both images are converted to one format so their pixel values can be compared directly.
    const QImage shot = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
    // Slides the glyph over every position where it fits entirely inside the picture.
    for (int y = 0; y + g.height() <= shot.height(); ++y)
        for (int x = 0; x + g.width() <= shot.width(); ++x) {
            bool same = true;
            for (int gy = 0; gy < g.height() && same; ++gy)
                for (int gx = 0; gx < g.width() && same; ++gx)
                    if (qAlpha(g.pixel(gx, gy)) == 255)
                        same = (shot.pixel(x + gx, y + gy) | 0xff000000) == (g.pixel(gx, gy) | 0xff000000);
            if (same)
                return true;
        }
    return false;
}

class StandardList : public ::testing::Test {
protected:
    // Every test using this fixture gets the larger, global list.
    StandardList() { StandardImages::Fill(list, StandardImages::GlobalModuleCount); }
    QImage image(int index) const { return list.Images(index).Image(); }

    TKxImageList list;
};

} // namespace

TEST(StandardImages, TheListsHoldTheActionWordsInOrderAndTheUnnamedImageInItsPlace) {
    TKxImageList icones, global;
    StandardImages::Fill(icones, StandardImages::IconModuleCount);
    StandardImages::Fill(global, StandardImages::GlobalModuleCount);
    ASSERT_EQ(icones.Count(), 58);
    ASSERT_EQ(global.Count(), 64);
    const struct {
        int index;
        const char* action;
    } places[] = {{0, "GRAVAR"}, {7, "FECHAR"},   {27, "ATUALIZAR"}, {54, "AGRUPAR"},  {55, ""},
                  {56, "OK2"},   {57, "FECHAR2"}, {58, "INFO"},      {61, "WHATSAPP"}, {63, "PDF"}};
    for (const auto& p : places)
        EXPECT_EQ(global.Images(p.index).Action(), QLatin1String(p.action)) << p.index;
    QSet<qint64> pictures;
    for (int i = 0; i < global.Count(); ++i) {
        const QImage& picture = global.Images(i).Image();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << i;
        pictures.insert(picture.cacheKey());
        EXPECT_TRUE(global.Images(i).Caption().isEmpty());
        EXPECT_EQ(global.Images(i).DisableContrast(), 0);
        // The icon list is compared only over the indexes it has, where both the words and the
        // pictures must equal the global list's.
        if (i < icones.Count()) {
            EXPECT_EQ(icones.Images(i).Action(), global.Images(i).Action());
            EXPECT_EQ(icones.Images(i).Image(), global.Images(i).Image());
        }
    }
    // Comparing raw bytes finds equal pictures even when they are stored as separate images.
    std::set<QByteArray> distinct;
    for (int i = 0; i < global.Count(); ++i)
        distinct.insert(QByteArray(reinterpret_cast<const char*>(global.Images(i).Image().constBits()),
                                   int(global.Images(i).Image().sizeInBytes())));
    EXPECT_EQ(int(distinct.size()), global.Count()) << "every action word has its own picture";
}

TEST(ImageList, ActionsAreKeptInUpperCaseAndAssignCopiesTheWholeItem) {
    TKxImageList list;
    TKxImageItem& item = list.Add();
    // Actions are upper-cased including accented letters, so "ação_rápida" is kept as
    // "AÇÃO_RÁPIDA".
    item.SetAction(QStringLiteral("ação_rápida"));
    EXPECT_EQ(item.Action(), QStringLiteral("AÇÃO_RÁPIDA"));
    EXPECT_EQ(item.DisplayName(), item.Action());
    item.SetCaption(QStringLiteral("Rápida"));
    item.SetDisableContrast(30);
    item.SetImage(QImage(4, 4, QImage::Format_ARGB32));
    TKxImageItem& copy = list.Add();
    // Assign copies the action, caption, contrast and image together.
    copy.Assign(item);
    EXPECT_EQ(copy.Action(), item.Action());
    EXPECT_EQ(copy.Caption(), item.Caption());
    EXPECT_EQ(copy.DisableContrast(), 30);
    EXPECT_EQ(copy.Image().size(), QSize(4, 4));
    // The lookup is case-insensitive, and an empty word finds nothing.
    EXPECT_EQ(list.IndexOfAction(QStringLiteral("Ação_Rápida")), 0);
    EXPECT_EQ(list.IndexOfAction(QString()), -1);
}

TEST_F(StandardList, ActionAndImageIndexChooseTheGlyphByTheirRules) {
    const QImage icon = image(0).mirrored(); // a picture not in the list
    // The rules the cases trace: a known word is upper-cased, shows its picture and leaves the
    // index at -1. An unknown word keeps its spelling and shows the icon if one was set. An index
    // whose picture has a word becomes that word, while index 55, which has none, stays an index.
    // An index below -1 becomes -1, and one past the end is kept but shows nothing. Settings given
    // before the list are resolved when the list is set, and a word with no list stays as given.
    const struct {
        const char* name;
        std::function<void(TKxButton&, TKxImageList&)> setUp;
        const char* action;
        int imageIndex;
        int glyph; // list index; -1 none; -2 the icon
    } cases[] = {
        {"a known word in lower case",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetAction("atualizar");
         },
         "ATUALIZAR", -1, 27},
        {"an unknown word is kept as given",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetAction("Girar");
         },
         "Girar", -1, -1},
        {"an unknown word falls back to the icon",
         [&icon](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetIcon(icon);
             b.SetAction("GIRAR");
         },
         "GIRAR", -1, -2},
        {"an index with an action word becomes that action",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetImageIndex(27);
         },
         "ATUALIZAR", -1, 27},
        {"the unnamed image stays an index",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetImageIndex(55);
         },
         "", 55, 55},
        {"an index below -1 is -1",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetImageIndex(-9);
         },
         "", -1, -1},
        {"an index past the list shows nothing",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageList(&l);
             b.SetImageIndex(99);
         },
         "", 99, -1},
        {"a word given before the list",
         [](TKxButton& b, TKxImageList& l) {
             b.SetAction("gravar");
             b.SetImageList(&l);
         },
         "GRAVAR", -1, 0},
        {"an index given before the list",
         [](TKxButton& b, TKxImageList& l) {
             b.SetImageIndex(7);
             b.SetImageList(&l);
         },
         "FECHAR", -1, 7},
        {"a word without a list is kept as given", [](TKxButton& b, TKxImageList&) { b.SetAction("gravar"); },
         "gravar", -1, -1},
    };
    // Each case uses a new button. The expected glyph is the list picture for an index of 0 or
    // more, the icon for -2 and a null image for -1.
    for (const auto& c : cases) {
        TKxButton button;
        c.setUp(button, list);
        EXPECT_EQ(button.Action(), QLatin1String(c.action)) << c.name;
        EXPECT_EQ(button.ImageIndex(), c.imageIndex) << c.name;
        const QImage expected = c.glyph >= 0 ? image(c.glyph) : c.glyph == -2 ? icon : QImage();
        EXPECT_EQ(button.Glyph(), expected) << c.name;
    }
}

TEST(KxButton, ADisabledButtonGreysItsMatchedGlyphAndLightensItByTheItemsContrast) {
    TKxImageList list;
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(200, 100, 30, 255));  // grey 110
    picture.setPixel(1, 0, qRgba(250, 250, 250, 255)); // grey 250
    picture.setPixel(2, 0, qRgba(10, 20, 30, 128));    // grey 20, half transparent
    TKxImageItem& matched = list.Add();
    matched.SetAction(QStringLiteral("GRAVAR"));
    matched.SetImage(picture);
    // This item has no action, so a button can reach it only by index.
    list.Add().SetImage(picture); // reached by index only

    const struct {
        int contrast;
        QRgb pixels[3];
    } cases[] = {{0, {qRgba(110, 110, 110, 255), qRgba(250, 250, 250, 255), qRgba(20, 20, 20, 128)}},
                 {50, {qRgba(165, 165, 165, 255), qRgba(255, 255, 255, 255), qRgba(30, 30, 30, 128)}}};
    // At contrast 0 each pixel becomes the mean of its channels with alpha kept, for example
    // (200+100+30)/3 = 110. At contrast 50 the grey is scaled by 1.5 and clipped at 255, giving
    // 165, 255 and 30.
    for (const auto& c : cases) {
        matched.SetDisableContrast(c.contrast);
        TKxButton button;
        button.SetImageList(&list);
        button.SetAction(QStringLiteral("gravar"));
        EXPECT_EQ(button.Glyph(), picture) << "enabled: the picture as it is";
        button.setEnabled(false);
        const QImage grey = button.Glyph();
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(grey.pixel(x, 0), c.pixels[x]) << "contrast " << c.contrast << " pixel " << x;
    }
    TKxButton byIndex;
    byIndex.SetImageList(&list);
    byIndex.SetImageIndex(1);
    byIndex.setEnabled(false);
    // Greying applies only to a glyph matched by action; one chosen by index keeps its colours
    // when the button is disabled.
    EXPECT_EQ(byIndex.Glyph(), picture) << "a glyph chosen by index is drawn as it is";
}

TEST_F(StandardList, TheButtonPaintsItsGlyphInColourAndGreyWhenDisabled) {
    TKxButton button;
    button.resize(110, 32);
    button.setText(QStringLiteral("Gravar"));
    button.SetImageList(&list);
    button.SetAction(QStringLiteral("GRAVAR"));
    const QImage colour = image(0);
    // Enabled, the painted button contains the colour glyph; disabled, it contains the
    // KxGraphics::Greyed version and not the colour one.
    EXPECT_TRUE(containsGlyph(button.grab().toImage(), colour));
    button.setEnabled(false);
    const QImage shot = button.grab().toImage();
    EXPECT_FALSE(containsGlyph(shot, colour));
    EXPECT_TRUE(containsGlyph(shot, KxGraphics::Greyed(colour)));

    TKxButton plain; // neither icon nor list: the standard push button
    plain.setText(QStringLiteral("Ok"));
    EXPECT_TRUE(plain.Glyph().isNull());
}

TEST(KxButton, GlyphAndCaptionArePlacedByMarginAndSpacing) {
    using L = TButtonLayout;
    const QSize wide(100, 30), square(60, 60), glyph(16, 16);
    // Traced with glyph 16 and text 40: automatic margin with spacing 4 gives a 60-wide group,
    // margin (100-60)/2 = 20 and text x 20+16+4 = 40. With both automatic, the spare 44 is split
    // in thirds of 14, so the text sits at 14+16+14 = 44. Margin 5 with automatic spacing leaves
    // 39 and takes 19, again 40. On the right, the glyph sits at 100-5-16 = 79 and the text at
    // 79-2-40 = 37. Vertically, the group is centred in the same way, and with no caption the
    // spacing is dropped and the glyph centred at 42.
    const struct {
        const char* name;
        QSize client, text;
        L layout;
        int margin, spacing;
        QPoint glyph, caption;
    } cases[] = {
        {"automatic margin centres the group", wide, {40, 12}, L::blGlyphLeft, -1, 4, {20, 7}, {40, 9}},
        {"both automatic split the room in thirds", wide, {40, 12}, L::blGlyphLeft, -1, -1, {14, 7}, {44, 9}},
        {"automatic spacing takes half of what is left",
         wide,
         {40, 12},
         L::blGlyphLeft,
         5,
         -1,
         {5, 7},
         {40, 9}},
        {"fixed margin and spacing", wide, {40, 12}, L::blGlyphLeft, 5, 2, {5, 7}, {23, 9}},
        {"glyph on the right", wide, {40, 12}, L::blGlyphRight, 5, 2, {79, 7}, {37, 9}},
        {"glyph above", square, {30, 12}, L::blGlyphTop, -1, 4, {22, 14}, {15, 34}},
        {"glyph below", square, {30, 12}, L::blGlyphBottom, 3, 4, {22, 41}, {15, 25}},
        {"no caption: no spacing", wide, {0, 0}, L::blGlyphLeft, -1, 4, {42, 7}, {58, 15}},
    };
    for (const auto& c : cases) {
        const TButtonPlacement p = CalcButtonLayout(c.client, glyph, c.text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(p.glyph, c.glyph) << c.name;
        EXPECT_EQ(p.text, c.caption) << c.name;
    }
}

TEST(KxButtonPopup, TheClickRunsFirstThenTheMenuListsTheLinesAndReportsTheChoice) {
    const struct {
        const char* name;
        QStringList itens;
        bool impressao;
        QStringList menu;
    } cases[] = {
        {"plain lines", {"Etiqueta", "Ficha"}, false, {"Etiqueta", "Ficha"}},
        {"a print button adds both printers", {}, true, {"Matricial", "Laser"}},
        {"a printer already listed in any case is not added again", {"laser"}, true, {"laser", "Matricial"}},
    };
    // A print button adds the two printer lines unless they are already listed in any case; an
    // existing line keeps its spelling and comes first.
    for (const auto& c : cases) {
        TKxButtonPopup button;
        button.SetItensPopup(c.itens);
        button.SetBotaoImpressao(c.impressao);
        int menuSizeAtClick = -1;
        // Records the menu size when the button's clicked signal fires; zero shows that the lines
        // are added only after the button's own click.
        QObject::connect(&button, &QPushButton::clicked,
                         [&] { menuSizeAtClick = button.Menu()->actions().size(); });
        QStringList chosen;
        button.SetOnClickPopup([&](TKxButtonPopup& sender, QAction&, int posicao, const QString& legenda) {
            EXPECT_EQ(&sender, &button);
            chosen << QStringLiteral("%1:%2").arg(posicao).arg(legenda);
        });
        button.click();
        QCoreApplication::processEvents();
        EXPECT_EQ(menuSizeAtClick, 0) << c.name << ": the button's own click comes first";
        QStringList shown;
        const QList<QAction*> actions = button.Menu()->actions();
        for (const QAction* a : actions)
            shown << a->text();
        EXPECT_EQ(shown, c.menu) << c.name;
        EXPECT_EQ(button.ItensPopup(), c.menu) << c.name;
        // Triggering the last line reports its zero-based position and text, and
        // MenuItemSelecionado keeps that text.
        actions.last()->trigger();
        EXPECT_EQ(chosen, QStringList{QStringLiteral("%1:%2").arg(c.menu.size() - 1).arg(c.menu.last())})
            << c.name;
        EXPECT_EQ(button.MenuItemSelecionado(), c.menu.last()) << c.name;
        // The menu is closed so it does not stay open into the next case.
        button.Menu()->close();
    }
}

TEST(KxButtonPopup, WithoutAHandlerAChoiceIsNotRecorded) {
    TKxButtonPopup button;
    button.SetItensPopup({QStringLiteral("A")});
    button.click();
    QCoreApplication::processEvents();
    // With no handler set, triggering a line leaves the selection empty.
    button.Menu()->actions().first()->trigger();
    EXPECT_TRUE(button.MenuItemSelecionado().isEmpty());
    button.Menu()->close();
}
