#pragma once

#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QSizePolicy>
#include <functional>
#include <vector>

class QLayout;
class QMessageBox;
class QSpacerItem;

// The characters that end a barcode: readers are set to send a carriage
// return (Enter, keypad Enter) or a line feed after the code.
bool EndsBarcode(QChar typed);

// The verdict's text (lbMens). It is painted in one centred line in the
// label's font when it fits; a longer verdict is painted smaller, and past a
// point in two lines, so that every word stays on screen whatever the font
// the machine gives for the one asked. The label's font stays the designed
// one: only the painting fits.
class TVerdictLabel : public QLabel {
public:
    // Sized by its panel, never by its text.
    explicit TVerdictLabel(QWidget* parent);

    // The font and the text flags the verdict is painted with in `room`.
    struct TFit {
        QFont font;
        int flags = 0;
    };
    TFit Fit(const QRect& room) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A window drawn larger than designed: what the window's widgets and
// layouts are built with (fonts, fixed and minimum sizes, icon sizes,
// margins, spacings) is taken once and can then be applied at any factor.
class TWidgetScaler {
public:
    explicit TWidgetScaler(QWidget& root);

    void Apply(double factor) const;

private:
    struct TWidgetSizes {
        QPointer<QWidget> widget;
        int fontPixels = 0; // 0: the font comes from the parent
        QSize minimum;
        QSize maximum;
        QSize icon; // invalid: not a button
    };
    struct TLayoutSizes {
        QPointer<QLayout> layout;
        QMargins margins;
        int horizontal = -1;
        int vertical = -1;
    };
    struct TSpacerSizes {
        QSpacerItem* spacer;
        QPointer<QLayout> owner; // the spacer goes with it
        QSize size;
        QSizePolicy policy;
    };

    std::vector<TWidgetSizes> m_widgets;
    std::vector<TLayoutSizes> m_layouts;
    std::vector<TSpacerSizes> m_spacers;
};

// Barcodes typed while a message box is open. A hand-held reader does not
// wait for the operator: the next label reaches the box, where its digits
// are lost (a letter may even press one of the box's buttons) and its Enter
// closes the box. Installed on the application while it lives, this keeps
// the printable keys typed into a message box; the end of the barcode hands
// the code on and closes a box that only tells something (one button), after
// handing its caption and text on too. A box that asks a question stays
// open for the operator. What was typed without an end goes, when the box
// closes, to where typing goes.
class TBoxTypeAhead : public QObject {
public:
    struct THandlers {
        std::function<void(const QString& code)> read;
        std::function<void(const QString& caption, const QString& text)> closed;
        std::function<void(const QString& typed)> unfinished;
    };

    TBoxTypeAhead(THandlers handlers, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THandlers m_handlers;
    QPointer<QMessageBox> m_box;
    QString m_typed;
};
