#pragma once

#include "framework/UFMdiChild.h"
#include "search/PesquisaStatement.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class TClientDataSet;
class TDataSetProvider;
class TDBGrid;
class TKxEdit;
class TSQLQuery;

// The configurable search: its caller gives the statement parts and the
// column descriptors, shows it modally and reads Selecionados: the key of
// the chosen row, or in collecting mode (MultiplaSelecao) every key added,
// joined by ", ".
class TfrmPesquisaPadrao : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmPesquisaPadrao(QWidget* owner = nullptr);

    QString Titulo;
    bool MultiplaSelecao = false;
    QString Selecionados;
    QList<TCampoPesquisa> Campos; // in the order of the selected columns
    Search::TPartesPesquisa Partes;

    QComboBox* cbPesquisarPor;
    TKxEdit* edPesquisa;
    QPushButton* btPesquisar;
    TDBGrid* dbgPesquisa;
    QLabel* lbSelecionados;
    QPushButton* btOK;
    QPushButton* btFechar;

    TSQLQuery* sqlPesquisa;
    TDataSetProvider* dspPesquisa;
    TClientDataSet* cdsPesquisa;

    void Pesquisar();

protected:
    void FormShow() override;

private:
    void btOKClick();
    const TCampoPesquisa* campoEscolhido() const;

    QVector<int> m_oferecidos; // index in Campos of each "Pesquisar Por:" entry
    QString m_campoChave;
};
