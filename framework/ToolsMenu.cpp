/*
 * Keeps the tools-menu entries in one function-local static list, unique by object name and in
 * first-registration order; Entries hands out that list by reference.
 */
#include "framework/ToolsMenu.h"

namespace {

QVector<ToolsMenu::TEntry>& entries() {
    static QVector<ToolsMenu::TEntry> registered;
    return registered;
}

} // namespace

namespace ToolsMenu {

void Register(const QString& caption, const QString& objectName, Opener open) {
    for (TEntry& entry : entries())
        if (entry.objectName == objectName) { // registering again replaces
            // Replacing in place keeps the entry's original position in the menu.
            entry = TEntry{caption, objectName, std::move(open)};
            return;
        }
    entries().append(TEntry{caption, objectName, std::move(open)});
}

const QVector<TEntry>& Entries() {
    return entries();
}

} // namespace ToolsMenu
