#pragma once

#include "framework/UFMdiChild.h"
#include "search/Ordenacao.h"

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class TIniFile;

// "Ordenação dos Campos": the user picks the fields and the order of a list
// screen's ORDER BY. The choice is kept per screen in a section of
// Parametros.ini, rewritten at every close. Descendants declare the names,
// the section and the column of each name.
class TfrmOrdena : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmOrdena(QWidget* owner = nullptr);
    ~TfrmOrdena() override;

    // The ORDER BY the user chose; empty when nothing was chosen.
    const QString& ClausulaOrdem() const { return m_clausulaOrdem; }
    const QStringList& NomesCampos() const { return m_nomesCampos; }
    const QString& Secao() const { return m_secao; }

    QListWidget* lbOrdena; // available
    QListWidget* lbFields; // chosen, in sort order
    QPushButton* sbDireita;
    QPushButton* sbEsquerda;
    QCheckBox* cbDesce;
    QPushButton* btFechar;

protected:
    // The comma-separated display names, in declared order.
    void DeclararNomes(const QString& lista);
    void SetSecao(const QString& secao) { m_secao = secao; }
    // The column of the chosen entry at that position.
    virtual QString NomeColuna(int posicao) const = 0;

    void FormShow() override;
    void FormClose() override;

private:
    void moverSelecionados(QListWidget* de, QListWidget* para);

    QStringList m_nomesCampos;
    QString m_secao;
    QString m_clausulaOrdem;
    std::unique_ptr<TIniFile> m_ini; // while the dialog is shown
};

// A sort dialog over one of the declared sets of Search:: (OrdenacaoCli ...).
class TfrmOrdenaDeclarada : public TfrmOrdena {
    Q_OBJECT
public:
    TfrmOrdenaDeclarada(QWidget* owner, const Search::TOrdenacao& ordenacao);

protected:
    QString NomeColuna(int posicao) const override;

private:
    const Search::TOrdenacao& m_ordenacao;
};
