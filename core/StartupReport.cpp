/*
 * Turns what a failed start-up showed and the error that stopped it into lines for standard error,
 * each prefixed with the program's name. Causes gathers the exception's texts. Text merges those
 * texts with the boxes' texts, leaving out any cause that is empty or already said.
 */
#include "core/StartupReport.h"

#include "core/Exceptions.h"

#include <QRegularExpression>

namespace StartupReport {

QStringList Causes(const std::exception& error) {
    // An exception outside this hierarchy adds only its what(), read as UTF-8.
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known)
        return {QString::fromUtf8(error.what())};
    QStringList causes{known->message()};
    if (const auto* sistema = dynamic_cast<const ESistemaError*>(&error))
        causes << sistema->cause();
    return causes;
}

QString Text(const QString& program, const QVector<TDialogRequest>& boxes, const QStringList& causes) {
    QStringList entries;
    QString said;
    for (const TDialogRequest& box : boxes) {
        entries << (box.caption.isEmpty() ? box.text : box.caption + QStringLiteral(": ") + box.text);
        said += box.text + QLatin1Char('\n');
    }
    for (const QString& cause : causes) {
        // The test is a substring one against everything said so far: a cause "Falha" is dropped
        // after a box text "Falha ao conectar.".
        if (cause.isEmpty() || said.contains(cause))
            continue;
        entries << cause;
        said += cause + QLatin1Char('\n');
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString text;
    for (const QString& entry : entries) {
        // Trimming removes blank lines at either end. For example, the entry "a\r\nb" from program
        // p becomes "p: a" and "p:   b".
        const QStringList lines = entry.trimmed().split(lineBreak);
        for (int i = 0; i < lines.size(); ++i)
            text += program + (i == 0 ? QStringLiteral(": ") : QStringLiteral(":   ")) + lines[i] +
                    QLatin1Char('\n');
    }
    return text;
}

} // namespace StartupReport
