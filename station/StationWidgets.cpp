/*
 * Supports the station window in three ways: a verdict label that searches for the largest pixel
 * size its text fits, a scaler that records a widget tree's designed sizes and reapplies them at a
 * factor, and an application-wide event filter that catches keys typed into a message box and
 * hands them to three handlers. The scaler records sizes only when it is built, so it must be
 * built before any Apply. Each Apply starts from those recorded sizes, so repeated factors never
 * compound.
 */
#include "station/StationWidgets.h"

#include "components/KxCustomEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QSpacerItem>
#include <utility>

namespace {

// The largest size in [low, high] that fits, or 0 when none does.
template <class Fits> int largestFitting(int low, int high, Fits fits) {
    // Binary search that relies on `fits` being monotone. Example: range [1, 10] fitting up to 6
    // tries 5 (fits), 8 (no), 6 (fits), 7 (no) and returns 6.
    int best = 0;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (fits(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

int scaled(int value, double factor) {
    // QWIDGETSIZE_MAX is left as it is, so "no maximum" stays unbounded instead of overflowing or
    // becoming a finite limit.
    return value >= QWIDGETSIZE_MAX ? value : qRound(value * factor);
}

QSize scaled(const QSize& size, double factor) {
    return {scaled(size.width(), factor), scaled(size.height(), factor)};
}

} // namespace

bool EndsBarcode(QChar typed) {
    return typed == QLatin1Char('\r') || typed == QLatin1Char('\n');
}

// ---------------------------------------------------------------- verdict

TVerdictLabel::TVerdictLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Ignored in both directions so a long verdict can never widen or heighten its panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

TVerdictLabel::TFit TVerdictLabel::Fit(const QRect& room) const {
    // QFontInfo gives the pixel size of the font actually resolved on this machine, which is the
    // upper bound of both searches.
    const int design = QFontInfo(font()).pixelSize();
    const QString shown = text();
    const auto at = [this](int pixels) {
        QFont f(font());
        f.setPixelSize(pixels);
        return f;
    };
    // One line, down to three fifths of the designed size: still the
    // largest letters on the screen.
    const int oneLine = largestFitting(std::max(1, design * 3 / 5), design, [&](int pixels) {
        const QFontMetrics metrics(at(pixels));
        return metrics.horizontalAdvance(shown) <= room.width() && metrics.height() <= room.height();
    });
    if (oneLine > 0)
        return {at(oneLine), Qt::AlignCenter};
    // Broken between words; a word too long for a whole line is broken too.
    const int wrapped = Qt::AlignCenter | Qt::TextWordWrap;
    // Wrapped text may shrink all the way to 1 pixel, because the one-line search has already
    // failed.
    const int lines = largestFitting(1, design, [&](int pixels) {
        const QRect needed = QFontMetrics(at(pixels)).boundingRect(room, wrapped, shown);
        return needed.width() <= room.width() && needed.height() <= room.height();
    });
    if (lines > 0)
        return {at(lines), wrapped};
    // Last resort: 1 pixel, broken at any character.
    return {at(1), Qt::AlignCenter | Qt::TextWrapAnywhere};
}

void TVerdictLabel::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect room = contentsRect();
    // The fit is computed on every paint, so a resize refits without any stored state.
    const TFit fit = Fit(room);
    painter.setFont(fit.font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(room, fit.flags, text());
}

// ---------------------------------------------------------------- scaler

TWidgetScaler::TWidgetScaler(QWidget& root) {
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* w : widgets) {
        TWidgetSizes sizes{w, 0, w->minimumSize(), w->maximumSize(), QSize()};
        // Only a font set on the widget itself is recorded. Inherited fonts follow their scaled
        // parent, and scaling them as well would scale them twice.
        if (w->testAttribute(Qt::WA_SetFont))
            sizes.fontPixels = QFontInfo(w->font()).pixelSize();
        if (const auto* button = qobject_cast<QAbstractButton*>(w))
            sizes.icon = button->iconSize();
        // A widget with no size limit, no own font and no icon has nothing to scale and is not
        // kept.
        const bool sized =
            !sizes.minimum.isNull() || sizes.maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (sized || sizes.fontPixels > 0 || sizes.icon.isValid())
            m_widgets.push_back(sizes);
    }
    const QList<QLayout*> layouts = root.findChildren<QLayout*>();
    for (QLayout* layout : layouts) {
        // spacing() is -1 when the layout takes its spacing from the style. A grid keeps its two
        // spacings separately.
        TLayoutSizes sizes{layout, layout->contentsMargins(), layout->spacing(), -1};
        if (const auto* grid = qobject_cast<QGridLayout*>(layout)) {
            sizes.horizontal = grid->horizontalSpacing();
            sizes.vertical = grid->verticalSpacing();
        }
        m_layouts.push_back(sizes);
        // Spacers are reached only through their layout's items, with their designed hint and
        // policy.
        for (int i = 0; i < layout->count(); ++i)
            if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
                m_spacers.push_back({spacer, layout, spacer->sizeHint(), spacer->sizePolicy()});
    }
}

void TWidgetScaler::Apply(double factor) const {
    for (const TWidgetSizes& sizes : m_widgets) {
        QWidget* w = sizes.widget;
        if (!w)
            continue;
        if (sizes.fontPixels > 0) {
            QFont font = w->font();
            font.setPixelSize(scaled(sizes.fontPixels, factor));
            w->setFont(font);
        }
        w->setMinimumSize(scaled(sizes.minimum, factor));
        w->setMaximumSize(scaled(sizes.maximum, factor));
        if (sizes.icon.isValid())
            static_cast<QAbstractButton*>(w)->setIconSize(scaled(sizes.icon, factor));
    }
    for (const TSpacerSizes& sizes : m_spacers) {
        // The spacer belongs to its layout: once the layout is gone, the raw spacer pointer must
        // not be used.
        if (!sizes.owner)
            continue;
        sizes.spacer->changeSize(scaled(sizes.size.width(), factor), scaled(sizes.size.height(), factor),
                                 sizes.policy.horizontalPolicy(), sizes.policy.verticalPolicy());
        // changeSize does not notify the layout, so it is invalidated to recompute.
        sizes.owner->invalidate();
    }
    for (const TLayoutSizes& sizes : m_layouts) {
        QLayout* layout = sizes.layout;
        if (!layout)
            continue;
        const QMargins& m = sizes.margins;
        layout->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor),
                                   scaled(m.right(), factor), scaled(m.bottom(), factor));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setHorizontalSpacing(scaled(sizes.horizontal, factor));
            grid->setVerticalSpacing(scaled(sizes.vertical, factor));
        } else if (sizes.horizontal >= 0) {
            // A style-derived spacing (-1) is left to the style.
            layout->setSpacing(scaled(sizes.horizontal, factor));
        }
    }
}

// ---------------------------------------------------------------- type-ahead

TBoxTypeAhead::TBoxTypeAhead(THandlers handlers, QObject* parent)
    : QObject(parent), m_handlers(std::move(handlers)) {
    // Installed on the application so it sees keys sent to any widget, the message box included.
    qApp->installEventFilter(this);
}

bool TBoxTypeAhead::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && m_box && watched == m_box) {
        // The box hiding with an unfinished code hands it on, so those digits are not lost.
        if (!m_typed.isEmpty())
            m_handlers.unfinished(std::exchange(m_typed, QString()));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Acts only when the active modal widget is a QMessageBox and the key targets a widget inside
    // it.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const auto* target = qobject_cast<QWidget*>(watched);
    if (!box || !target || target->window() != box)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const QChar typed = TypedChar(key);
    if (EndsBarcode(typed)) {
        if (m_typed.isEmpty())
            return false; // the operator's own Enter
        m_handlers.read(std::exchange(m_typed, QString()));
        const QList<QAbstractButton*> buttons = box->buttons();
        // Only a one-button box is closed. A question box stays for the operator, though the code
        // is already read.
        if (buttons.size() == 1) {
            m_handlers.closed(box->windowTitle(), box->text());
            buttons.first()->click();
        }
        return true;
    }
    // Keys with Ctrl, Alt or Meta pass through as shortcuts.
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A space before any digit is the operator pressing the focused button.
    if (command || !typed.isPrint() || (typed == QLatin1Char(' ') && m_typed.isEmpty()))
        return false;
    // Remembered so that this box's Hide event flushes what it collected.
    m_box = box;
    m_typed += typed;
    return true;
}
