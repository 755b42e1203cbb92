#pragma once

#include "framework/UFMdiChild.h"

#include <QStringList>

class QLineEdit;
class QPushButton;
class TClientDataSet;
class TDataSetProvider;
class TDBGrid;
class TKxEdit;
class TSQLQuery;

// "Pesquisa": a one-column search over one table, chiefly the general code
// tables. The caller sets the table and columns (or a table number in the
// hidden edtCodTabela), shows it modally and, after OK, reads the current
// row of cdsPesq.
class TfrmPesquisa : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmPesquisa(QWidget* owner = nullptr);

    // The search combo editors open it by class name: called once at start-up.
    static void Registrar();

    QString Tabela;
    QStringList Campos;
    QString CampoPesquisa;
    QString CampoChave;
    QStringList CondicoesExtras;
    QStringList Titulos;
    QStringList Larguras;

    QLineEdit* edtCodTabela;
    TKxEdit* edPesq;
    QPushButton* btPesquisar;
    TDBGrid* dbgPesq;
    QPushButton* btOK;
    QPushButton* btCancelar;

    TSQLQuery* sqlPesq;
    TDataSetProvider* dspPesq;
    TClientDataSet* cdsPesq;

    void Pesquisar();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apresentar();
    void edPesqKeyDown(int& key);
    void ajustarColunaNome();
};
