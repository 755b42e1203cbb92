#include "framework/DialogRegistry.h"

#include <QHash>

namespace {

QHash<QString, DialogRegistry::Factory>& factories() {
    static QHash<QString, DialogRegistry::Factory> registered;
    return registered;
}

} // namespace

namespace DialogRegistry {

void Register(const QString& className, Factory factory) {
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

} // namespace DialogRegistry
