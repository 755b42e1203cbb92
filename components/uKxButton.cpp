/*
 * Draws a push button's glyph and caption by hand once the button has an icon or an image list.
 * CalcButtonLayout places both inside the style's content rectangle. Glyph picks the picture,
 * preferring the list item matched by action word, then the item at ImageIndex, then the button's
 * own icon. The setters keep Action, ImageIndex and the matched index consistent and repaint, and
 * sizeHint widens the button for the glyph.
 */
#include "components/uKxButton.h"

#include "components/uKxGraphics.h"
#include "components/uKxImageList.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TButtonPlacement CalcButtonLayout(QSize client, QSize glyph, QSize text, TButtonLayout layout, int margin,
                                  int spacing) {
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    // Along the layout's axis (x for left/right) and across it.
    const int room = horizontal ? client.width() : client.height();
    const int glyphAlong = horizontal ? glyph.width() : glyph.height();
    const int textAlong = horizontal ? text.width() : text.height();

    // Only widths are checked, for top and bottom layouts as well.
    if (text.width() == 0 || glyph.width() == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing < 0) {
            // Example: room 100, glyph 16, caption 40: margin and spacing are both (100 - 56) / 3
            // = 14, so the glyph starts at 14 and the caption at 44.
            margin = (room - (glyphAlong + textAlong)) / 3;
            spacing = margin;
        } else {
            // With spacing 4: (100 - 60 + 1) / 2 = 20, the added 1 rounding an odd leftover up.
            margin = (room - (glyphAlong + spacing + textAlong) + 1) / 2;
        }
    } else if (spacing < 0) {
        // With margin 5: (100 - 21 - 40) / 2 = 19.
        spacing = (room - (margin + glyphAlong) - textAlong) / 2;
    }

    int glyphAt = 0;
    int textAt = 0;
    if (layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphTop) {
        glyphAt = margin;
        textAt = glyphAt + glyphAlong + spacing;
    } else {
        // Right and bottom layouts measure the margin from the far edge and put the caption before
        // the glyph.
        glyphAt = room - margin - glyphAlong;
        textAt = glyphAt - spacing - textAlong;
    }

    TButtonPlacement p;
    if (horizontal) {
        // Across the axis each part is centred, with odd leftovers rounding up: height 23 and
        // glyph 16 give (7 + 1) / 2 = 4.
        p.glyph = QPoint(glyphAt, (client.height() - glyph.height() + 1) / 2);
        p.text = QPoint(textAt, (client.height() - text.height() + 1) / 2);
    } else {
        p.glyph = QPoint((client.width() - glyph.width() + 1) / 2, glyphAt);
        p.text = QPoint((client.width() - text.width() + 1) / 2, textAt);
    }
    return p;
}

TKxButton::TKxButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false); // Enter belongs to the screen, not to the last button
}

void TKxButton::SetIcon(const QImage& icon) {
    m_icon = icon;
    updateGeometry();
    update();
}

void TKxButton::SetImageList(TKxImageList* list) {
    m_imageList = list;
    // The old match belongs to the old list, so it is dropped until Action or ImageIndex is
    // applied again.
    m_matched = -1;
    if (list) {
        if (!m_action.isEmpty())
            SetAction(m_action);
        else if (m_imageIndex >= 0)
            SetImageIndex(m_imageIndex);
    }
    updateGeometry();
    update();
}

void TKxButton::SetImageIndex(int index) {
    index = std::max(index, -1);
    // An index the list cannot resolve, or one whose item has no action word, is kept as a plain
    // index.
    if (m_imageList && index < m_imageList->Count() && index >= 0 &&
        !m_imageList->Images(index).Action().isEmpty()) {
        m_imageIndex = -1;
        SetAction(m_imageList->Images(index).Action());
        return;
    }
    m_imageIndex = index;
    update();
}

void TKxButton::SetAction(const QString& action) {
    const int found = m_imageList && !action.isEmpty() ? m_imageList->IndexOfAction(action) : -1;
    if (found >= 0) {
        // A match clears ImageIndex so that the action alone selects the glyph; an unmatched word
        // leaves ImageIndex in place.
        m_action = ActionWord(action);
        m_imageIndex = -1;
    } else {
        m_action = action;
    }
    m_matched = found;
    update();
}

void TKxButton::SetLayout(TButtonLayout layout) {
    m_layout = layout;
    update();
}

void TKxButton::SetMargin(int margin) {
    m_margin = margin;
    update();
}

void TKxButton::SetSpacing(int spacing) {
    m_spacing = spacing;
    update();
}

QImage TKxButton::Glyph() const {
    if (m_imageList && m_matched >= 0 && m_matched < m_imageList->Count()) {
        const TKxImageItem& item = m_imageList->Images(m_matched);
        if (isEnabled())
            return item.Image();
        const QImage grey = KxGraphics::Greyed(item.Image());
        return item.DisableContrast() != 0 ? KxGraphics::Brightened(grey, item.DisableContrast()) : grey;
    }
    // An indexed item is drawn as it is, even when the button is disabled, and only when it has a
    // picture.
    if (m_imageList && m_imageIndex >= 0 && m_imageIndex < m_imageList->Count() &&
        m_imageList->Images(m_imageIndex).Image().width() > 0)
        return m_imageList->Images(m_imageIndex).Image();
    return m_icon;
}

QSize TKxButton::GlyphSize() const {
    // The list's size counts even when nothing matches, so the layout keeps room for a glyph.
    if (m_imageList)
        return QSize(m_imageList->Width(), m_imageList->Height());
    if (m_icon.width() > 0)
        return m_icon.size();
    return QSize(0, 0);
}

bool TKxButton::ownerDrawn() const {
    return m_icon.width() > 0 || m_imageList;
}

QSize TKxButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    const QSize glyph = GlyphSize();
    if (ownerDrawn() && glyph.width() > 0) {
        // Negative spacing counts as none, and the height keeps 8 pixels around the glyph.
        hint.rwidth() += glyph.width() + std::max(m_spacing, 0);
        hint.rheight() = std::max(hint.height(), glyph.height() + 8);
    }
    return hint;
}

void TKxButton::paintEvent(QPaintEvent* event) {
    if (!ownerDrawn()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the bevel; clearing text and icon keeps it from drawing them a second
    // time.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect client = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        client.translate(1, 1);
    const QString caption = text();
    const QSize textSize =
        caption.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, caption);
    const TButtonPlacement place =
        CalcButtonLayout(client.size(), GlyphSize(), textSize, m_layout, m_margin, m_spacing);

    const QImage glyph = Glyph();
    if (!glyph.isNull())
        painter.drawImage(client.topLeft() + place.glyph, glyph);

    if (!caption.isEmpty()) {
        const QRect textRect(client.topLeft() + place.text, textSize);
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (isEnabled()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(textRect, flags, caption);
        } else { // engraved, as disabled captions are drawn
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(textRect.translated(1, 1), flags, caption);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawText(textRect, flags, caption);
        }
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = client.adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
