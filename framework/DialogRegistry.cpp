/*
 * Keeps one process-wide table from class name to factory. Register, Unregister and Contains
 * change and query it. Create looks up a name and calls its factory. OpenModal creates the dialog,
 * shows it modally and deletes it, or tells the user the option has no screen.
 */
#include "framework/DialogRegistry.h"

#include "core/Dialogs.h"
#include "framework/UFMdiChild.h"

#include <QHash>
#include <memory>

namespace {

QHash<QString, DialogRegistry::Factory>& factories() {
    // A function-local static, so the table exists before the first start-up registration reaches
    // it.
    static QHash<QString, DialogRegistry::Factory> registered;
    return registered;
}

} // namespace

namespace DialogRegistry {

void Register(const QString& className, Factory factory) {
    // Registering a name again replaces its earlier factory.
    factories().insert(className, std::move(factory));
}

void Unregister(const QString& className) {
    factories().remove(className);
}

bool Contains(const QString& className) {
    return factories().contains(className);
}

TfMdiChild* Create(const QString& className, QWidget* owner, const TDialogArgs& args) {
    const auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(owner, args);
}

void InformNotAvailable(const QString& option) {
    Dialogs::Information(
        QStringLiteral("A opção \"%1\" ainda não está disponível neste programa.").arg(option));
}

void OpenModal(const QString& className, QWidget* owner, const TDialogArgs& args, const QString& option) {
    // unique_ptr deletes the dialog when OpenModal returns, once ShowModal is done.
    std::unique_ptr<TfMdiChild> dialog(Create(className, owner, args));
    if (!dialog)
        return InformNotAvailable(option);
    dialog->ShowModal();
}

} // namespace DialogRegistry
