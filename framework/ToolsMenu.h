#pragma once

#include <QString>
#include <QVector>
#include <functional>

class QWidget;

// The entries of the main window's Ferramentas menu that feature folders
// add (search, reports, e-mail, tax codes, ...). Each feature registers its
// entries from the one start-up place in app/; the main window adds them,
// in registration order, below the station's own entry.
namespace ToolsMenu {

// Opens the entry's screen; mainWindow is the window whose menu was used.
using Opener = std::function<void(QWidget* mainWindow)>;

struct TEntry {
    QString caption;    // what the menu shows, "&" marking the access key
    QString objectName; // how tests find the action
    Opener open;
};

void Register(const QString& caption, const QString& objectName, Opener open);
const QVector<TEntry>& Entries();

} // namespace ToolsMenu
