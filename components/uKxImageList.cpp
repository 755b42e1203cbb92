/*
 * Keeps action words in locale upper case both when storing and when looking up, so IndexOfAction
 * matches regardless of the caller's case.
 */
#include "components/uKxImageList.h"

#include <QLocale>

QString ActionWord(const QString& text) {
    return QLocale().toUpper(text);
}

void TKxImageItem::SetAction(const QString& action) {
    m_action = ActionWord(action);
}

void TKxImageItem::Assign(const TKxImageItem& other) {
    m_action = other.m_action;
    m_caption = other.m_caption;
    m_disableContrast = other.m_disableContrast;
    m_image = other.m_image;
}

TKxImageList::TKxImageList(QObject* owner) : QObject(owner) {}

TKxImageItem& TKxImageList::Add() {
    // Items are held on the heap, so the returned reference stays valid as the vector grows.
    m_items.push_back(std::make_unique<TKxImageItem>());
    return *m_items.back();
}

int TKxImageList::IndexOfAction(const QString& action) const {
    const QString word = ActionWord(action);
    // An empty word never matches, not even an item with no action.
    if (word.isEmpty())
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Action() == word)
            return int(i);
    return -1;
}
