#include "components/Application.h"

#include "core/Dialogs.h"
#include "db/Exception.h"

#include <QFont>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterFontSubstitutes();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        return true; // handled: the event went as far as it could
    }
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const EUnexpectedDialog&) {
        throw;
    } catch (const Exception& e) {
        Dialogs::Error(e.message());
    } catch (const std::exception& e) {
        Dialogs::Error(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::Error(QStringLiteral("Erro desconhecido."));
    }
}

void TApplication::SetTitle(const QString& title) {
    setApplicationName(title);
}

// Liberation Sans has Arial's metrics, the nearest to the screens' design;
// DejaVu Sans, far wider, only where it is missing.
void TApplication::RegisterFontSubstitutes() {
    const QStringList sans{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
}
