#pragma once

#include "framework/UFMdiChild.h"
#include "search/FindDescription.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TClientDataSet;
class TDBGrid;
class TDataSetProvider;
class TKxButton;
class TSQLQuery;

// The general look-up dialog: the user picks the field to search by, types
// a value, gets the matching rows of the register and confirms one; the
// caller then reads the chosen row's code and description. What it searches
// is a description the caller hands over (DefinirPesquisa) or a catalogue
// entry chosen by the number in edtCodPesquisa.
class TfrmFind : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmFind(QWidget* owner = nullptr);

    // Stores a new description: the entries of "Pesquisa por" and the grid's
    // columns, the first entry selected. The same description again changes
    // nothing.
    void DefinirPesquisa(const Search::TPesquisa& pesquisa);
    // Registers whose field presentation the result takes (empty slots allowed).
    void DefinirReferencias(const QVector<TClientDataSet*>& cadastros);
    // Description, caption and references of the catalogue entry whose
    // number edtCodPesquisa holds; a number outside the catalogue changes
    // nothing.
    void CarregarCatalogo();
    // "&Procurar".
    void Procurar();

    // The caller's settings.
    bool PesquisarAoMostrar = false;
    bool ComWhere = false;
    int ItemInicial = -1;

    // The row confirmed with OK (unchanged when the result was empty).
    QString CodigoSelecionado;
    int CodigoSelecionadoNum = -1;
    QString DescricaoSelecionada;

    // The current description.
    const Search::TPesquisa& Pesquisa() const { return m_pesquisa; }

    QGroupBox* gbOpcoes;
    QComboBox* cboProcura;
    QCheckBox* cbProcura;
    QLineEdit* edtProcura;
    TKxButton* btnProcura;
    TDBGrid* dbgProcura;
    QLineEdit* edtTotReg;
    QLineEdit* edtCodPesquisa;
    TKxButton* btAtualizar;
    TKxButton* btnOK;
    TKxButton* btnFechar;
    TSQLQuery* sqlProcura;
    TDataSetProvider* dspProcura;
    TClientDataSet* cdsProcura;

protected:
    void FormShow() override;
    void FormKeyPress(QChar& key) override;

private:
    void criar();
    void cboProcuraChange();
    void edtProcuraChange(const QString& text);
    void copiarReferencias();
    void arrumarColunas();
    void irParaPrimeiraColuna();
    void dbgProcuraTitleClick(int column);
    void confirmar();
    void btAtualizarClick();

    Search::TPesquisa m_pesquisa;
    QVector<Search::TFindField> m_campos;
    QVector<QPointer<TClientDataSet>> m_cadastros;
};
