#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class TClientDataSet;
class TSQLQuery;

// The white panel of the progress overlay, drawing one frame of the
// progress animation in its square.
class TPanelDraw : public QWidget {
    Q_OBJECT
public:
    explicit TPanelDraw(QWidget* parent);

    const QRect& Square() const { return m_square; }
    void SetSquare(const QRect& square) { m_square = square; }
    // The frame drawn; -1 draws none.
    int Frame() const { return m_frame; }
    void SetFrame(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_square;
    int m_frame = -1;
};

// Covers a screen area while a report or a batch runs: in percentage mode
// a ring that fills to the percentage done, in bar mode a progress bar
// with a message. The host panel and its controls are hidden meanwhile and
// come back with Finalizar (or when the overlay goes).
class TProgresso : public QObject {
    Q_OBJECT
public:
    // primeiroQuadro: draw frame 0 at once.
    TProgresso(QWidget* host, bool primeiroQuadro);
    ~TProgresso() override;

    void SetMensagem(const QString& mensagem);
    // The total is the dataset's record count.
    void IniciarContagem(TClientDataSet& dataSet);
    // The total is what "select count(*)" over the query's statement gives
    // with its parameters; when that fails, the rows counted by walking the
    // query, which is left on its first row.
    void IniciarContagem(TSQLQuery& query);
    void SetTotal(int total);
    // One more done.
    void Passo();
    void SetContagem(int contagem);
    bool ModoPorcentagem() const { return m_porcentagem; }
    void SetModoPorcentagem(bool porcentagem);
    void Finalizar();

    int Total() const { return m_total; }
    int Contagem() const { return m_contagem; }
    // The frame shown last; -1 before any.
    int UltimoQuadro() const { return m_ultimoQuadro; }

    TPanelDraw* Painel() const { return m_painel; }
    QProgressBar* Barra() const { return m_barra; }
    QLabel* Legenda() const { return m_legenda; }
    QLabel* Mensagem() const { return m_mensagem; }

    // The frame for count done of total: the percentage rounded to the
    // nearest integer (halves to the even neighbour), at most 100.
    static int Quadro(int contagem, int total);

private:
    void iniciar(int total);
    void mostrarQuadro(int quadro);
    void setHostText(const QString& text);
    void setHostFontSize(int points);

    QPointer<QWidget> m_host;
    bool m_porcentagem = true;
    int m_total = 0;
    int m_contagem = 0;
    int m_ultimoQuadro = -1;
    QPointer<TPanelDraw> m_painel;
    QProgressBar* m_barra = nullptr;
    QLabel* m_legenda = nullptr;  // the large label under the animation
    QLabel* m_mensagem = nullptr; // the small label of bar mode
    QList<QPointer<QWidget>> m_escondidos;
    bool m_finalizado = false;
};
