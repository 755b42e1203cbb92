/*
 * Implements how a tool command answers and reads its command line. TToolOutput writes each JSON
 * object as one UTF-8 line on stdout and flushes it at once. It answers every dialog request by
 * printing the box as such a line and returning the request's default answer, never reading input.
 * TToolArguments sorts the words in a single pass into positional words and the values of declared
 * options; its accessors only read that result. Usage errors are TUsageError values built by Error
 * and thrown.
 */
#include "app/tool/ToolCommand.h"

TToolOutput::TToolOutput() {
    m_out.open(stdout, QIODevice::WriteOnly);
}

void TToolOutput::Line(const TJsonObject& object) {
    m_out.write(object.str().toUtf8() + '\n');
    // Flushed after every line, so each line reaches the reader as soon as it is written, boxes
    // included.
    m_out.flush();
}

TDialogAnswer TToolOutput::Answer(const TDialogRequest& request) {
    Line(JsonLines::Box(request));
    return JsonLines::DefaultAnswer(request);
}

TToolArguments::TToolArguments(const QStringList& arguments, const QStringList& valueOptions,
                               const QStringList& switches) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // A declared value option always takes the next word, even one starting with "--": "--text
        // --sub" stores "--sub" as the text.
        if (valueOptions.contains(word)) {
            if (i + 1 >= arguments.size())
                throw Error(QStringLiteral("%1 needs a value").arg(word));
            m_values[word] << arguments[++i];
        } else if (switches.contains(word)) {
            // A switch stores an empty string, which is enough for Has; each repetition adds one
            // more entry.
            m_values[word] << QString();
        } else if (word.startsWith(QLatin1String("--"))) {
            // Only undeclared words starting with "--" fail; "-x" or "-" is kept as a positional
            // word.
            throw Error(QStringLiteral("unknown option %1").arg(word));
        } else {
            m_positional << word;
        }
    }
}

QString TToolArguments::Required(int index, const char* what) const {
    if (index >= m_positional.size())
        throw Error(QStringLiteral("%1 is missing").arg(QLatin1String(what)));
    return m_positional[index];
}

bool TToolArguments::Has(const QString& option) const {
    return m_values.contains(option);
}

QString TToolArguments::Value(const QString& option, const QString& fallback) const {
    const auto it = m_values.constFind(option);
    // With repeats the last one wins: "--status A --status B" gives "B".
    return it == m_values.constEnd() ? fallback : it->last();
}

QStringList TToolArguments::Values(const QString& option) const {
    return m_values.value(option);
}

qint64 TToolArguments::Number(const QString& option, qint64 fallback) const {
    if (!Has(option))
        return fallback;
    bool ok = false;
    const qint64 value = Value(option).toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("%1 takes a whole number, not \"%2\"").arg(option, Value(option)));
    return value;
}

TUsageError TToolArguments::Error(const QString& message) {
    return TUsageError{message};
}
