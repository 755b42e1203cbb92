#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class TKxBackgroundPanel;
class TKxImage;
class TTimer;

// The waiting box: a turning animation and a message in a strip across a
// dimmed panel while a screen waits for a lengthy query.
class TfrmLoading : public QWidget {
    Q_OBJECT
public:
    static constexpr int AnimationSize = 64;
    static constexpr int FrameCount = 23;

    explicit TfrmLoading(QWidget* parent);

    const QString& Mensagem() const { return m_mensagem; }
    void SetMensagem(const QString& mensagem);
    bool Centralizado() const { return m_centralizado; }
    void SetCentralizado(bool centralizado);
    void Iniciar();
    int Frame() const { return m_frame; }

    QFrame* Shape1;
    QLabel* lblText;
    TKxImage* animacao;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Centred: the animation and the message in the middle of the strip.
    // Otherwise the box shrinks around them and stands in the middle of its
    // parent.
    void arrange();
    void nextFrame();

    QString m_mensagem;
    bool m_centralizado = false;
    bool m_arranging = false;
    int m_frame = 0;
    TTimer* m_timer;
};

// Shows the waiting box across the panel (85 pixels high, vertically
// centred) with the message; EsconderLoading closes it and gives the focus
// back to the window that had it.
void MostrarLoading(TKxBackgroundPanel* panel, const QString& mensagem, bool centralizado);
void EsconderLoading();
// The box shown now, if any.
TfrmLoading* LoadingAberto();
