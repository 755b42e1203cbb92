#pragma once

#include "framework/UFMdiChild.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class TKxImage;
class TKxImageList;

// The small strip a minimized screen leaves in the top-left corner of the
// MDI area: it shows the screen's caption (cut at 40 characters) and brings
// the screen back, where it was, on a click or double click. It lights up
// under the mouse and refuses Alt+F4 and Ctrl+F4. Tag 99 marks it.
class TfrmFormJanelaMinimizada : public QWidget {
    Q_OBJECT
public:
    TfrmFormJanelaMinimizada(TfMdiChild* tela, const QString& caption, const QRect& geometry);

    // Shows the bar in the MDI area.
    void Mostrar();
    // Shows the screen again and closes the bar.
    void Restaurar();

    TfMdiChild* Tela() const { return m_tela; }
    const QRect& Geometria() const { return m_geometry; }
    bool Destacada() const { return m_destacada; }
    QMdiSubWindow* SubWindow() const { return m_subWindow; }

    // The caption a bar shows for a screen's caption.
    static QString Legenda(const QString& caption);

    TKxImage* imgFundo;
    QLabel* lbLegenda;
    TKxImage* KxImage1;
    TKxImage* imgTrigger;
    TKxImageList* imgLista;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void destacar(bool destacada);
    void setLabelColour(const QColor& colour);

    QPointer<TfMdiChild> m_tela;
    QRect m_geometry;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_destacada = false;
};
