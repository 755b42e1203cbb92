#pragma once

#include "services/tracker/Tarefa.h"

#include <QWidget>
#include <functional>

class QTableWidget;
class TKxButton;

// What the three ticket forms share on screen.

// Takes a picture of the calling screen's window (this program's window
// only, never the rest of the desktop) to <installation>/IMG_TELA/
// ImgForm.jpg, JPEG quality 80, at most 900 pixels wide. The path, or
// empty text when there is no window or the folder cannot be made.
QString CapturarTela(QWidget* tela);
// Where the ticket is opened from: the path without "&", the calling
// screen's name and the program's date and version.
TOrigemTela OrigemDe(QWidget* tela, const QString& caminhoTela);
// Runs a user's action: a check that failed is an alert, any other error
// of the program an error box.
void ExecutarAcao(const std::function<void()>& acao);

// The attachment list with its grid ("Arquivo", "Nome Arquivo") and its
// two buttons.
class TGradeAnexos : public QWidget {
    Q_OBJECT
public:
    explicit TGradeAnexos(QWidget* parent = nullptr);

    TListaAnexos& Lista() { return m_lista; }
    // Adds a path (ignored when listed) and shows it.
    void Adicionar(const QString& caminho);
    void Limpar();
    void Atualizar();
    void SetBotoesHabilitados(bool habilitados);
    int LinhaAtual() const;

    QTableWidget* grid;
    TKxButton* btAddAnexo;
    TKxButton* btExcluirAnexo;

private:
    void btAddAnexoClick();
    void btExcluirAnexoClick();

    TListaAnexos m_lista;
};
