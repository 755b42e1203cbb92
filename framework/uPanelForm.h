#pragma once

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <functional>

class QKeyEvent;

enum class TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderIcons)
enum class TFormStyle { fsNormal, fsStayOnTop };
// Default: the window system places the dialog; screen centre: centred.
enum class TPosition { poDefaultPosOnly, poScreenCenter };
enum class TFormBorderStyle { bsSizeable, bsSingle, bsDialog, bsNone };

// The window settings a panel form gives its dialog each time it shows it.
struct TFormConfig {
    QString Caption = QStringLiteral("KxPanelForm");
    bool AlphaBlend = false;
    int AlphaBlendValue = 255;
    TBorderIcons BorderIcons = TBorderIcon::biSystemMenu | TBorderIcon::biMinimize | TBorderIcon::biMaximize;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    TPosition Position = TPosition::poDefaultPosOnly;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
};

// The panel a screen designs as the content of one of its small dialogs.
class TKxDesignPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKxDesignPanel(QWidget* parent = nullptr);
};

// The handlers of a panel form's dialog.
struct TPanelFormHandlers {
    using TNotifyEvent = std::function<void()>;
    TNotifyEvent OnActivate, OnClose, OnDeactivate, OnDestroy, OnHide, OnShow, OnResize;
    std::function<void(bool& canClose)> OnCloseQuery;
};

// The plain dialog a panel form shows its panel in.
class TKxPanelDialog : public QDialog {
    Q_OBJECT
public:
    using TKeyEvent = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
    using TKeyPressEvent = std::function<void(QChar& key)>;

    TKxPanelDialog();
    ~TKxPanelDialog() override;

    TPanelFormHandlers Handlers;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    // Whether the key handlers see the keys of every control first.
    bool KeyPreview = false;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Runs the key handlers; true when they swallowed the key.
    bool keyHandlers(QKeyEvent& event);
};

// Turns a panel of a screen into a modal dialog at run time: the panel
// becomes the whole content of a plain dialog that takes the settings of
// FormConfig and the kept handlers each time it is shown. Key handlers go
// straight to the dialog. The panel is renamed after the panel form
// (name + "_Panel"); destroying the panel destroys the panel form (once
// control is back in the event loop).
class TKxPanelForm : public QObject {
    Q_OBJECT
public:
    explicit TKxPanelForm(QObject* owner = nullptr);
    ~TKxPanelForm() override;

    int FormWidth() const { return m_formWidth; }
    void SetFormWidth(int width) { m_formWidth = width; }
    int FormHeight() const { return m_formHeight; }
    void SetFormHeight(int height) { m_formHeight = height; }
    TKxDesignPanel* Panel() const { return m_panel; }
    // The dialog's client area takes the panel's size, or FormWidth x
    // FormHeight when the panel has no width.
    void SetPanel(TKxDesignPanel* panel);
    TFormConfig& FormConfig() { return m_config; }
    TPanelFormHandlers& Handlers() { return m_handlers; }

    void SetOnKeyDown(TKxPanelDialog::TKeyEvent handler) { m_form->OnKeyDown = std::move(handler); }
    void SetOnKeyPress(TKxPanelDialog::TKeyPressEvent handler) { m_form->OnKeyPress = std::move(handler); }
    void SetOnKeyUp(TKxPanelDialog::TKeyEvent handler) { m_form->OnKeyUp = std::move(handler); }
    bool KeyPreview() const { return m_form->KeyPreview; }
    void SetKeyPreview(bool preview) { m_form->KeyPreview = preview; }

    TKxPanelDialog* Form() const { return m_form; }
    int ShowModal();

private:
    void applyConfig();
    void renamePanel();

    int m_formWidth = 0;
    int m_formHeight = 0;
    QPointer<TKxDesignPanel> m_panel;
    TFormConfig m_config;
    TPanelFormHandlers m_handlers;
    TKxPanelDialog* m_form;
    bool m_destroying = false;
};
