#pragma once

#include <QImage>
#include <QObject>
#include <memory>
#include <vector>

// One picture of an image list, named by the action word buttons use for it.
class TKxImageItem {
public:
    const QString& Action() const { return m_action; }
    // Kept in upper case, by the locale's rules.
    void SetAction(const QString& action);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }
    // How much a disabled button lightens its greyed copy, in percent.
    int DisableContrast() const { return m_disableContrast; }
    void SetDisableContrast(int percent) { m_disableContrast = percent; }
    // What design tools show for the item.
    const QString& DisplayName() const { return m_action; }

    void Assign(const TKxImageItem& other);

private:
    QString m_action;
    QString m_caption;
    QImage m_image;
    int m_disableContrast = 0;
};

// A named collection of PNG pictures; buttons take their glyph from it by
// action word or by index.
class TKxImageList : public QObject {
    Q_OBJECT
public:
    explicit TKxImageList(QObject* owner = nullptr);

    int Count() const { return int(m_items.size()); }
    TKxImageItem& Images(int index) const { return *m_items.at(size_t(index)); }
    TKxImageItem& Add();
    // The first item whose action is the word in upper case; -1 when none.
    int IndexOfAction(const QString& action) const;

    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int Height() const { return m_height; }
    void SetHeight(int height) { m_height = height; }

private:
    std::vector<std::unique_ptr<TKxImageItem>> m_items;
    int m_width = 16;
    int m_height = 16;
};

// Action words are compared in upper case, by the locale's rules.
QString ActionWord(const QString& text);
