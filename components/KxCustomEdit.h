#pragma once

#include <QLineEdit>
#include <functional>

// The single-line edit the maker's edits share: screens may give it a key
// down handler (the key as pressed, with its modifiers) and a key press
// handler (the character typed; Enter is '\r'). A handler swallows the key
// or character by setting it to 0. As with the platform's edits, the
// character of a key comes even when its key down was swallowed.
class TKxCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    using TKeyDownEvent = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
    using TKeyPressEvent = std::function<void(QChar& key)>;

    explicit TKxCustomEdit(QWidget* parent = nullptr);

    void SetOnKeyDown(TKeyDownEvent handler) { m_onKeyDown = std::move(handler); }
    void SetOnKeyPress(TKeyPressEvent handler) { m_onKeyPress = std::move(handler); }
    // A screen's own key press handler deals with Enter itself.
    bool HasOnKeyPress() const { return bool(m_onKeyPress); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // What the edit does on a key, around the screen's handlers; the base
    // runs the handlers.
    virtual void KeyDown(int& key, const QKeyEvent& event);
    virtual void KeyPress(QChar& key);

private:
    TKeyDownEvent m_onKeyDown;
    TKeyPressEvent m_onKeyPress;
};

// The character a key event types, as the platform's edits receive it:
// Enter is '\r'; keys that type nothing (and Delete) give a null character.
QChar TypedChar(const QKeyEvent& event);
