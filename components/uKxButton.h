#pragma once

#include "components/uKxImageList.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>

// Where a bitmap button puts its glyph relative to its caption.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Glyph and caption positions inside a button face of the client size.
struct TButtonPlacement {
    QPoint glyph;
    QPoint text;
};

// Places glyph and caption as bitmap buttons do: a margin or spacing of -1
// is automatic. Both automatic: each takes a third of the free room; only
// the margin automatic: glyph, spacing and caption are centred as a group;
// only the spacing automatic: it takes half of what margin, glyph and
// caption leave. Without glyph or caption there is no spacing.
TButtonPlacement CalcButtonLayout(QSize client, QSize glyph, QSize text, TButtonLayout layout, int margin,
                                  int spacing);

// A push button that draws a PNG glyph taken from an image list by action
// word ("GRAVAR", "FECHAR") or index, or its own Icon. A disabled button
// greys the glyph it found by action word.
class TKxButton : public QPushButton {
    Q_OBJECT
public:
    explicit TKxButton(QWidget* parent = nullptr);

    const QImage& Icon() const { return m_icon; }
    void SetIcon(const QImage& icon);
    TKxImageList* ImageList() const { return m_imageList; }
    // Re-applies Action (or else ImageIndex) to the new list.
    void SetImageList(TKxImageList* list);
    int ImageIndex() const { return m_imageIndex; }
    // An index whose item has an action word becomes that Action.
    void SetImageIndex(int index);
    const QString& Action() const { return m_action; }
    // A word the list has is kept in upper case; any other is kept as given.
    void SetAction(const QString& action);

    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);

    // The image list item the action matched; -1 when none.
    int MatchedIndex() const { return m_matched; }
    // The glyph as it is drawn now (greyed when disabled and matched by
    // action); a null image when there is none.
    QImage Glyph() const;
    // The room the glyph takes in the layout: the list's size, else the
    // icon's.
    QSize GlyphSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ownerDrawn() const;

    QImage m_icon;
    QPointer<TKxImageList> m_imageList;
    int m_imageIndex = -1;
    QString m_action;
    int m_matched = -1;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
};
