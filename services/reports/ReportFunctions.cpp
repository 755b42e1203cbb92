/*
 * Provides the functions layouts call through Oru, and a check that compiles a layout's script
 * before KReport runs it. VerificarScript builds a QJSEngine of its own and binds Oru and Var as a
 * run would, with Var holding empty values. It binds the report objects' names to one proxy that
 * accepts any use, evaluates the script's top level, then compiles each item expression inside a
 * function that is never called. The first failure throws EReportError naming the layout and the
 * place it failed.
 */
#include "services/reports/ReportFunctions.h"

#include "core/AmountInWords.h"
#include "core/URotinas.h"
#include "services/reports/ReportLayout.h"

#include <QJSEngine>

const QString kNomeObjetoRelatorio = QStringLiteral("relatorio");

// Both wording functions hand the value to AmountInWords and differ only in the first argument.
QString TReportFunctions::ExtensoMoeda(double xValor) const {
    return AmountInWords(QStringLiteral("M"), xValor);
}

QString TReportFunctions::Extenso(double xValor) const {
    return AmountInWords(QString(), xValor);
}

QString TReportFunctions::RemoveCaracterString(const QString& xValor, const QString& xCaracter) const {
    // Every occurrence of the whole text is removed, not each of its characters: ("1.234.567",
    // ".") gives "1234567". An empty text to remove returns the value unchanged.
    return xCaracter.isEmpty() ? xValor : QString(xValor).remove(xCaracter);
}

QString TReportFunctions::SubstituiCaracterString(const QString& xValor, const QString& xCaracter,
                                                  const QString& xSubstituto) const {
    return xCaracter.isEmpty() ? xValor : QString(xValor).replace(xCaracter, xSubstituto);
}

QString TReportFunctions::ProximoDiaUtil(const QVariant& xData) const {
    QDate date = xData.toDate();
    // A value that is not a date is read from its first 10 characters as ISO, so
    // "2024-03-08T10:00" is read as 2024-03-08. When neither reading works, the answer is an empty
    // string.
    if (!date.isValid())
        date = QDate::fromString(xData.toString().left(10), Qt::ISODate);
    return date.isValid() ? ::ProximoDiaUtil(date).toString(Qt::ISODate) : QString();
}

QString TReportFunctions::FormatarCpfCnpj(const QString& xCpfCnpj) const {
    return formataCGCCPF(xCpfCnpj);
}

namespace {

// Any property of it is again a stand-in, and calling it gives one: the
// report object's sections, items and setters all answer.
const char* const kStandIn = R"(
(function () {
    var handler = {
        get: function (target, name) {
            if (name === Symbol.toPrimitive) return function () { return 0; };
            if (name === 'valueOf' || name === 'toString') return function () { return ''; };
            return standIn;
        },
        apply: function () { return standIn; }
    };
    var standIn = new Proxy(function () {}, handler);
    return standIn;
})()
)";

QString message(const QJSValue& error) {
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    // The line is added only when the error carries a positive lineNumber.
    return line > 0 ? QStringLiteral("%1 (linha %2)").arg(error.toString()).arg(line) : error.toString();
}

} // namespace

void VerificarScript(const TLeiauteRelatorio& leiaute, const QString& nome) {
    QJSEngine engine;
    // holder parents both objects, so they are deleted with it when the check ends.
    QObject holder;
    engine.globalObject().setProperty(QStringLiteral("Oru"),
                                      engine.newQObject(new TReportFunctions(&holder)));
    engine.globalObject().setProperty(QStringLiteral("Var"),
                                      engine.newQObject(new TReportVariables({}, &holder)));
    // The proxy answers any property with itself and any call with itself, so a chain such as
    // relatorio.section('x').item('y').setText('z') runs without error. Turned to a number it
    // gives 0, and turned to text it gives an empty string.
    const QJSValue standIn = engine.evaluate(QString::fromLatin1(kStandIn));
    for (const char* name : {"relatorio", "constants", "debug", "draw", "Rec"})
        engine.globalObject().setProperty(QLatin1String(name), standIn);

    // fail always throws, so the first error ends the check.
    const auto fail = [&nome](const QString& where, const QJSValue& error) {
        throw EReportError(
            QStringLiteral("Erro no script do relatório %1 (%2): %3").arg(nome, where, message(error)));
    };
    // A blank script is not evaluated.
    if (!leiaute.Script().trimmed().isEmpty()) {
        const QJSValue result = engine.evaluate(leiaute.Script(), QStringLiteral("script"));
        if (result.isError())
            fail(QStringLiteral("script"), result);
    }
    // The newline before the closing parenthesis lets an expression that ends in a // comment
    // still close. Only syntax errors are caught, because evaluating the function expression does
    // not call it and the names it uses are never looked up.
    for (const QString& expression : leiaute.Expressoes()) {
        // Compiled, not run: its values exist only while the report runs.
        const QJSValue compiled =
            engine.evaluate(QStringLiteral("(function () { return (%1\n); })").arg(expression));
        if (compiled.isError())
            fail(QLatin1Char('=') + expression, compiled);
    }
}
