#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

// The choice of the database to work in, when the access server lists
// several main databases: "Selecione uma empresa", the first entry
// preselected, "Entrar" or "Cancelar" (closing the window cancels too).
//
// A plain QDialog, not a TfMdiChild: it is shown while the system context is
// being created, and the screen base asks that context for the current
// screen and the user's branches as it shows.
class TfrmSelecionarBanco : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionarBanco(const QStringList& descriptions, QWidget* owner = nullptr);

    // The index of the entry shown in the list.
    int ItemIndex() const;

    // The system context's database chooser: the index confirmed, or
    // nothing when the user cancels.
    static std::optional<int> Escolher(const QStringList& descriptions);

private:
    QComboBox* m_cbSelecionarEmpresa;
};
