#pragma once

#include "core/Parametro.h"
#include "framework/UFMdiChild.h"

#include <QFrame>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class TKxButton;

// One parameter of the screen-parameters dialog: key (its group on hover,
// a double click copies a sentence about it), description, and an editor
// by kind: an edit box for free text, a pick-only list for a switch or a
// list. It edits its own copy of the declaration, loaded from PARAM.
class TParamItem : public QFrame {
    Q_OBJECT
public:
    // Reads the value from PARAM (a database error shows the PARAM read
    // error and is raised again).
    TParamItem(QWidget* parent, const TParametro& declaracao);

    TParametro& Parametro() { return m_parametro; }
    const TParametro& Parametro() const { return m_parametro; }
    // The text the search kind compares: 0 key and description, 1 key, 2
    // description.
    QString TextoPesquisa(int tipo) const;

    QLabel* lbParametro;
    QLabel* lbDescricao;
    QLineEdit* edValor; // free text, else null
    QComboBox* cbValor; // switch or list, else null

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copiarParaAreaTransferencia();

    TParametro m_parametro;
};

// "Parâmetros da Tela" of the caption menu (support user only): the
// company-wide parameters the catalogue declares for the screen, one card
// each, filtered by a search text, saved with "&Gravar" in one transaction
// with a change-log row per changed value. A value another user changed
// since the dialog loaded it is not written over without asking.
class TfrmParametrosFormulario : public TfMdiChild {
    Q_OBJECT
public:
    // tela: the screen's component name; loads every card's value.
    TfrmParametrosFormulario(QWidget* owner, const QString& tela);

    // The caption menu opens it by class name: called once at start-up.
    static void Registrar();

    const QString& Tela() const { return m_tela; }
    // The current cards, in creation order (the last is shown first).
    const QVector<TParamItem*>& Itens() const { return m_itens; }
    bool Filtrado() const { return m_filtrado; }

    QScrollArea* scParametros;
    QWidget* pnParametros; // the scroll box's contents
    QWidget* pnBotoes;
    TKxButton* btnGravar;
    QComboBox* cbTipoPesq;
    QLineEdit* edPesq;
    TKxButton* btPesquisar;
    TKxButton* btnFechar;

protected:
    void FormShow() override;
    void FormKeyPress(QChar& key) override;

private:
    void criar();
    void PreencherItens();
    void btPesquisarClick();
    void btnGravarClick();

    QString m_tela;
    QVector<const TParametro*> m_declaracoes;
    bool m_declaracoesLidas = false;
    QVector<TParamItem*> m_itens;
    QVBoxLayout* m_pilha;
    bool m_filtrado = false;
};
