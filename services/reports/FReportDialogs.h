#pragma once

#include "framework/UFMdiChild.h"
#include "services/reports/ReportStore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QTableWidget;
class TKxButton;
class TKxEdit;
class TKxRadioGroup;
class TdmFastReport;

// "Relatórios disponíveis": the layouts of a screen; "Selecionar" (or a
// double-click) chooses, "Alterar" opens the designer and stays, "Fechar"
// and any other close leave 0.
class TfrmFastRepSelec : public QDialog {
    Q_OBJECT
public:
    TfrmFastRepSelec(TdmFastReport& dm, QVector<TRelatorioListado>& lista, QWidget* parent);
    int Codigo() const { return m_codigo; }

    QTableWidget* gdRelatorios;
    TKxButton* btSelecionar;
    TKxButton* btAlterar;
    TKxButton* btFechar;

private:
    void preencher();
    int codigoAtual() const;
    TdmFastReport& m_dm;
    QVector<TRelatorioListado>& m_lista;
    int m_codigo = 0;
};

// "Salvar Fast Report": only "OK" closes it.
class TfrmFastRepSalvar : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmFastRepSalvar(QWidget* owner);
    int Opcao() const { return m_opcao; }
    TKxRadioGroup* rgOpcoes;
    TKxButton* btOK;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    int m_opcao = 0;
    bool m_ok = false;
};

// "Descrição do relatório": refuses a description the screen's list already
// has (exactly, letter case counting).
class TfrmFastRepSaveAs : public TfMdiChild {
    Q_OBJECT
public:
    TfrmFastRepSaveAs(QWidget* owner, const QString& descricao, const QStringList& existentes);
    QString Descricao() const;
    TKxEdit* edDesc;
    TKxButton* btGravar;
    TKxButton* btDesistir;

private:
    QStringList m_existentes;
};

// The dot-matrix printer model; the list position goes back to
// [Impressora] Padrao of Parametros.ini on every close.
class TFrmSetupImp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetupImp(QWidget* parent);
    // EPSON 0, GRÁFICO 3, HP 2, PERSONALIZADA 4, RIMA 1.
    int Modelo() const;
    QListWidget* lbModelos;
    TKxButton* btOK;
    TKxButton* btCancelar;

    void done(int result) override;
};

// The sort dialog of a layout that declares a sort kind: fields available
// (listDisp), chosen in order (listSelec), up/down, alphabetical, descending
// and, for "TD", the data set (cbListaDB).
class TfrmOrdenacaoRelatorio : public QDialog {
    Q_OBJECT
public:
    TfrmOrdenacaoRelatorio(TdmFastReport& dm, QWidget* parent);
    QString Conjunto() const;
    QString Ordem() const;

    QComboBox* cbListaDB;
    QListWidget* listDisp;
    QListWidget* listSelec;
    TKxButton* sbUp;
    TKxButton* sbDown;
    TKxButton* sbOrdenarCamposDisp;
    QCheckBox* cbOrdenarDecrescente;

private:
    void carregar(const QString& conjunto);
    void mover(int delta);
    TdmFastReport& m_dm;
};
