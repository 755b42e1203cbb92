/*
 * Tests the KxGraphics pixel arithmetic and TKxBackgroundPanel, which covers its owner with a
 * snapshot of it changed by brightness and contrast. Every expected value is worked by hand on a
 * single pixel.
 */
#include "components/uKxGraphics.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage onePixel(QRgb colour) {
    // ARGB32 keeps the alpha channel, so the test can check that alpha survives.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, colour);
    return image;
}

} // namespace

TEST(KxGraphics, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int value, numerator, denominator, result;
    } cases[] = {{200, -50, 100, -100}, {1, 50, 100, 1}, {1, -50, 100, -1}, {3, 50, 100, 2},
                 {-3, 50, 100, -2},     {7, 1, 3, 2},    {0, -50, 100, 0},  {255, 100, 100, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(KxGraphics::MulDiv(c.value, c.numerator, c.denominator), c.result)
            << c.value << "*" << c.numerator << "/" << c.denominator;
}

TEST(KxGraphics, BrightnessAndContrastMoveEveryChannelAndKeepAlpha) {
    const struct {
        const char* name;
        int brightness, contrast;
        QRgb before, after;
    } cases[] = {
        {"brightness -50 halves", -50, 0, qRgba(200, 100, 50, 255), qRgba(100, 50, 25, 255)},
        {"brightness -50 rounds halves away from zero", -50, 0, qRgba(255, 1, 3, 255), qRgba(127, 0, 1, 255)},
        {"brightness 50 saturates", 50, 0, qRgba(200, 100, 0, 40), qRgba(255, 150, 0, 40)},
        {"contrast 100 pushes 200 up and 50 down", 0, 100, qRgba(200, 50, 128, 255), qRgba(255, 0, 129, 255)},
        {"contrast 100 leaves 127", 0, 100, qRgba(127, 127, 127, 255), qRgba(127, 127, 127, 255)},
        {"contrast -50 pulls towards the middle", 0, -50, qRgba(227, 27, 128, 255), qRgba(177, 77, 127, 255)},
    };
    for (const auto& c : cases) {
        QImage image = onePixel(c.before);
        if (c.brightness)
            image = KxGraphics::Brightened(image, c.brightness);
        if (c.contrast)
            image = KxGraphics::Contrasted(image, c.contrast);
        EXPECT_EQ(image.pixel(0, 0), c.after) << c.name;
    }
}

TEST(KxBackgroundPanel, CoversItsOwnerWithTheChangedSnapshotAndFollowsItsSize) {
    QWidget owner;
    owner.resize(60, 40);
    owner.setAutoFillBackground(true);
    QPalette p = owner.palette();
    p.setColor(QPalette::Window, QColor(200, 100, 50));
    owner.setPalette(p);
    owner.show();

    TKxBackgroundPanel panel(&owner);
    // The panel stays hidden until Cover is called.
    EXPECT_FALSE(panel.isVisible()) << "nothing is covered before it is asked";
    const struct {
        int brightness, contrast;
        QRgb pixel;
    } cases[] = {{-50, 0, qRgb(100, 50, 25)}, {0, 100, qRgb(255, 73, 0)}, {0, 0, qRgb(200, 100, 50)}};
    for (const auto& c : cases) {
        panel.Cover(c.brightness, c.contrast);
        EXPECT_EQ(panel.Snapshot().pixel(30, 20), c.pixel) << c.brightness << "/" << c.contrast;
        EXPECT_EQ(panel.grab().toImage().pixel(30, 20), c.pixel) << "the panel paints the snapshot";
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.geometry(), owner.rect());
    }
    owner.resize(80, 50);
    // The panel follows its owner when the owner is resized.
    EXPECT_EQ(panel.size(), QSize(80, 50));
}
