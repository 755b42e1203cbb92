#pragma once

#include <QString>
#include <functional>

class QWidget;
class TfMdiChild;

// What the screen base hands to the dialogs of its maintenance menu; each
// dialog takes the entries it needs.
struct TDialogArgs {
    QString produto;       // the product code of the version history, "ORU"
    QString tela;          // the screen's name in upper case
    QString caminhoTela;   // the screen's menu path
    QString formPrincipal; // the main form's class name, "TfrmPrincipal"
    QString usuario;
    QString codEmpresa;
    // The registration a dialog works on (the registry update): "Cliente" or
    // "Fornecedor", its CNPJ and its code.
    QString tipoCadastro;
    QString cnpj;
    QString codigo;
};

// Dialogs the screen base opens by class name but that live in higher
// folders (version history, screen parameters, issue tracker): each
// registers a factory at start-up under its class name.
namespace DialogRegistry {

using Factory = std::function<TfMdiChild*(QWidget* owner, const TDialogArgs& args)>;

void Register(const QString& className, Factory factory);
void Unregister(const QString& className);
bool Contains(const QString& className);
// A new dialog owned by owner; nullptr when none is registered.
TfMdiChild* Create(const QString& className, QWidget* owner, const TDialogArgs& args);
// Says that the option (the caption of what was used) has no screen in
// this program.
void InformNotAvailable(const QString& option);
// Opens the registered dialog modally and frees it; without a registration,
// InformNotAvailable.
void OpenModal(const QString& className, QWidget* owner, const TDialogArgs& args, const QString& option);

} // namespace DialogRegistry
