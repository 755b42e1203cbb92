#pragma once

#include <QObject>

class TKxImageList;

// The icon module: the 58 standard button images (imPadrao) of the main
// window's screens. The main window owns it; screens reach the one that
// lives now through Instance().
class TdmIcones : public QObject {
    Q_OBJECT
public:
    explicit TdmIcones(QObject* owner);
    ~TdmIcones() override;

    // The module alive now; null before the main window makes it or after
    // it goes.
    static TdmIcones* Instance();

    TKxImageList* imPadrao;
};
