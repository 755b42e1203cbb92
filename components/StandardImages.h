#pragma once

#include <QImage>
#include <QStringList>

class TKxImageList;

// The standard button images of the ERP's screens, shared by the icon
// module's list (the first 58) and the global module's (all 64).
namespace StandardImages {

constexpr int IconModuleCount = 58;
constexpr int GlobalModuleCount = 64;
// Where the image without an action word stands.
constexpr int UnnamedIndex = 55;

// The action words in list order; the unnamed image is an empty word.
const QStringList& Actions();
// Appends the first count standard images to the list.
void Fill(TKxImageList& list, int count);
// The standard image of an action word; a null image for an unknown word.
QImage Image(const QString& action);

} // namespace StandardImages
