#pragma once

#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

class QMdiArea;
class QMenu;
class QToolButton;
class TKxImageList;
struct TDialogArgs;

// The base of every screen and dialog. A screen is shown as a child of the
// main window's MDI area (show() places it there); a dialog is the same
// class shown with ShowModal.
//
// What the base does for every screen:
// - show: the hourglass of its creation ends; an MDI child empties its
//   edits, memos and plain combos (LimparCampos); branch edits get the
//   user's authorized branches; it becomes the current screen; the
//   minimized-window bars are stacked again;
// - Enter (seen before the focused control) moves to the next tab stop,
//   except in grids (next column), memos, edits with their own key press
//   handler, and controls tagged 88889 (the focus stays); descendants
//   replace this by overriding FormKeyPress;
// - minimizing an MDI child hides it behind a small bar in the top-left
//   corner of the MDI area (TfrmFormJanelaMinimizada) that brings it back
//   where it was, with what was typed;
// - the icon at the left of an MDI child's caption, or the small button in
//   a dialog's top-right corner (cpbLogSis), opens the maintenance menu;
//   its dialogs come from DialogRegistry.
class TfMdiChild : public QDialog {
    Q_OBJECT
public:
    explicit TfMdiChild(QWidget* owner = nullptr, const QString& caminhoTela = {});
    ~TfMdiChild() override;

    // The MDI area screens are shown in: the main window sets it.
    static void SetMdiArea(QMdiArea* area);
    static QMdiArea* MdiArea();
    // Places the minimized-window bars in a column at the top-left corner
    // of the MDI area, from the bottom-most to the top-most.
    static void EmpilharMinimizadas();

    const QString& CaminhoTela() const { return m_caminhoTela; }
    void SetCaminhoTela(const QString& caminho) { m_caminhoTela = caminho; }
    const QString& FormularioReport() const { return m_formularioReport; }
    void SetFormularioReport(const QString& formulario) { m_formularioReport = formulario; }

    // Whether a branch field of the screen holds a branch (always, when
    // the user has no branch restriction); otherwise warns and answers
    // false.
    bool FilialPreenchida();
    // Shows the screen as a modal dialog, without a minimize button.
    int ShowModal();
    bool Modal() const { return m_modal; }
    // The MDI sub-window holding the screen; null for a dialog.
    QMdiSubWindow* SubWindow() const { return m_subWindow; }
    // Makes this screen the active one of its MDI area, back from its
    // minimized-window bar when it has one; false for a dialog.
    bool TrazerParaFrente();
    // The open screen of class T among mainWindow's children, brought to
    // the front; nullptr when none is open, so the caller opens one. Menu
    // entries that keep one screen of a kind use it.
    template <class T> static T* TrazerAberta(QWidget* mainWindow) {
        const QList<T*> abertas = mainWindow->findChildren<T*>();
        for (T* frm : abertas)
            if (frm->TrazerParaFrente())
                return frm;
        return nullptr;
    }

    void LimparCampos();
    void AtribuirFiliaisAutorizadas();
    // What minimizing does: a modal screen minimizes as any window; an MDI
    // child hides behind a minimized-window bar.
    void Minimizar();
    // Called by the bar: shows the screen again at its old geometry without
    // running the show logic.
    void Restaurar(const QRect& geometry);

    void setVisible(bool visible) override;

    TKxImageList* ilLogSis;
    QToolButton* cpbLogSis;
    QMenu* pmMenu;
    QAction* Log1;
    QAction* mmParametro;
    QAction* mmCriarRedmine;
    QAction* GerenciadordeRelatrios1;
    QMenu* mmTicket;
    QAction* Criar1;
    QAction* Consultar1;

protected:
    // The events descendants extend (calling the base first) or replace.
    virtual void FormShow();
    virtual void FormClose();
    // A typed character, before the focused control sees it; setting it to
    // 0 swallows it. Enter is '\r'.
    virtual void FormKeyPress(QChar& key);

    void cpbLogSisClick();
    void Log1Click();
    void mmParametroClick();
    void mmCriarRedmineClick();
    void GerenciadordeRelatrios1Click();
    void Criar1Click();
    void Consultar1Click();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void placeInMdiArea();
    // Opens a maintenance dialog modally and frees it; single: not while
    // another instance of it is open.
    void openDialog(const QString& className, const QAction* entry, const TDialogArgs& args, bool single);
    // The controls of this screen, not of screens or dialogs inside it.
    template <class T> QList<T*> ownControls() const;

    QString m_caminhoTela;
    QString m_formularioReport;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_modal = false;
    bool m_shown = false;
};
