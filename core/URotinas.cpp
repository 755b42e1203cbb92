/*
 * Implements the shared screen routines, mostly as thin wrappers. The taxpayer-number functions
 * convert to std::string and call TaxpayerNumber, and the message boxes forward to Dialogs.
 * GravarSQL dumps a query's statement, rewrites it through PruneJoins, and dumps the pruned text
 * with its parameter values. TContaContabil reads its level format once from the system
 * parameters. It parses the level widths again on every FormatarConta, and Mascara builds its mask
 * from them.
 */
#include "core/URotinas.h"

#include "SorvaneVersion.h"
#include "core/AppFolder.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "core/TaxpayerNumber.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// toStdString gives UTF-8, so a non-ASCII character yields several bytes, all of which Digits
// drops.
QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// Line breaks as the workstations write them, the last line ended too.
QString windowsLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// CRLF pairs are replaced before lone CRs so each pair is one break; a final break is removed so
// split adds no empty last line, and empty text gives one empty line.
QStringList lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The dumps are for whoever reads them later, never read back: a plain
// write, not a synced one, so a search does not wait for the disk.
void writeIgnoringErrors(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

} // namespace

QString desFormataCGCCPF(const QString& text) {
    return fromStd(TaxpayerNumber::Digits(text.toStdString()));
}

QString formataCGCCPF(const QString& text) {
    return fromStd(TaxpayerNumber::Format(text.toStdString()));
}

bool CgcCpfValido(const QString& text) {
    return TaxpayerNumber::IsValid(text.toStdString());
}

QString FormatarCNPJ(const QString& digits) {
    return fromStd(TaxpayerNumber::CnpjForm(digits.toStdString()));
}

QString FormatarCPF(const QString& digits) {
    return fromStd(TaxpayerNumber::CpfForm(digits.toStdString()));
}

QString ApenasDigitos(const QString& text) {
    return desFormataCGCCPF(text);
}

QDateTime DataHora(int hour, int minute, int second, const QDate& date) {
    // The range test comes first, so 25 hours fails in QTime as EConvertError while 70000 is an
    // ERangeError.
    for (const int v : {hour, minute, second})
        if (v < 0 || v > 65535)
            throw ERangeError(QStringLiteral("Erro de verificação de intervalo: %1").arg(v));
    const QTime time(hour, minute, second);
    if (!time.isValid())
        throw EConvertError(QStringLiteral("Argumento inválido para codificar hora: %1:%2:%3")
                                .arg(hour)
                                .arg(minute)
                                .arg(second));
    return QDateTime(date, time);
}

QDate ProximoDiaUtil(const QDate& date) {
    // An invalid date has dayOfWeek 0 and comes back unchanged, as every weekday does.
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return date.addDays(2);
    case Qt::Sunday:
        return date.addDays(1);
    default:
        return date;
    }
}

void MensagemAlerta(const QString& text) {
    Dialogs::Alert(text);
}

void MensagemErro(const QString& text) {
    Dialogs::Error(text);
}

void MensagemInformacao(const QString& text) {
    Dialogs::Information(text);
}

bool Confirmar(const QString& text, int defaultButton) {
    return Dialogs::Confirm(text, defaultButton);
}

void FiltrarTeclaNumerica(QChar& key, bool permitirVirgula) {
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    // QChar(8) is backspace.
    if (!digit && key != QChar(8) && !(permitirVirgula && key == QLatin1Char(',')))
        key = QChar(0);
}

bool TeclaPressionada(int virtualKey) {
    // queryKeyboardModifiers needs a QGuiApplication; without one every key reads as up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const Qt::KeyboardModifiers down = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case 0x10: // VK_SHIFT, VK_LSHIFT, VK_RSHIFT
    case 0xA0:
    case 0xA1:
        return down.testFlag(Qt::ShiftModifier);
    case 0x11: // VK_CONTROL, VK_LCONTROL, VK_RCONTROL
    case 0xA2:
    case 0xA3:
        return down.testFlag(Qt::ControlModifier);
    case 0x12: // VK_MENU, VK_LMENU, VK_RMENU
    case 0xA4:
    case 0xA5:
        return down.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

QString VersaoArquivo(const QString& fileName, bool comBuild) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Canonical paths let a relative or linked name of the running program match; a missing file's
    // canonical path is empty and never matches.
    if (program.isEmpty() || QFileInfo(fileName).canonicalFilePath() != program)
        throw EOSError(QStringLiteral("O arquivo %1 não tem informação de versão.").arg(fileName));
    QString version = QStringLiteral("%1.%2.%3")
                          .arg(SORVANE_VERSION_MAJOR)
                          .arg(SORVANE_VERSION_MINOR)
                          .arg(SORVANE_VERSION_RELEASE);
    if (comBuild)
        version += QStringLiteral(".%1").arg(SORVANE_VERSION_BUILD);
    return version;
}

int NumeroRelease(const QString& fileName) {
    // Section 2 is the release: "3.1.27" gives 27.
    return VersaoArquivo(fileName, false).section(QLatin1Char('.'), 2, 2).toInt();
}

QString CampoCsv(QString value) {
    // A carriage return alone does not cause quoting; a"b becomes "a""b".
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
        value.contains(QLatin1Char('\n')))
        value = QLatin1Char('"') + value.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return value;
}

void GravarSQL(TSQLQuery& query, const QString& nome) {
    // The name becomes a file name inside the SQL folder, never a path.
    QString name = nome.isEmpty() ? query.objectName() : nome;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    QDir folder(AppFolder::Path());
    // mkpath succeeds when the folder already exists; on either failure nothing is written and the
    // query keeps its statement.
    if (!folder.mkpath(QStringLiteral("SQL")) || !folder.cd(QStringLiteral("SQL")))
        return;

    // Normalised to CRLF lines before pruning, so PruneJoins always sees one line-break form.
    const QString statement = windowsLines(lines(query.SQLText()));
    writeIgnoringErrors(folder.filePath(name + QStringLiteral(".sql")), statement);

    const QString pruned = PruneJoins(statement);
    query.SQL() = lines(pruned); // the parameter list keeps the values of the names that stay

    QStringList optimised = lines(pruned);
    TParams& params = query.Params();
    if (params.Count() > 0) {
        optimised << QString() << QString() << QStringLiteral("--Parametros usados na consulta: ");
        for (int i = 0; i < params.Count(); ++i) {
            const QString line = QStringLiteral("--%1: %2").arg(params[i].Name(), params[i].AsString());
            // A parameter whose name and value repeat is listed once; the check spans the whole
            // list, statement lines included.
            if (!optimised.contains(line))
                optimised << line;
        }
    }
    writeIgnoringErrors(folder.filePath(name + QStringLiteral("_Otimizado.sql")), windowsLines(optimised));
}

void TServicos::CopiarPropriedadesCampos(const TClientDataSet& origem, TClientDataSet& destino) const {
    for (int i = 0; i < destino.FieldCount(); ++i) {
        TClientField& campo = destino.Fields(i);
        // Tag -1 opts a field out; a field with no same-named source field is skipped too.
        const TClientField* fonte = campo.Tag() == -1 ? nullptr : origem.FindField(campo.FieldName());
        if (!fonte)
            continue;
        campo.SetDisplayLabel(fonte->DisplayLabel());
        campo.SetAlignment(fonte->Alignment());
        campo.SetDisplayWidth(fonte->DisplayWidth());
        campo.SetEditMask(fonte->EditMask());
        campo.SetVisible(fonte->Visible());
        // Without a source handler the destination keeps its own.
        if (fonte->OnGetText())
            campo.SetOnGetText(fonte->OnGetText());
        // The formats copied depend on the source's type, not the destination's.
        switch (fonte->DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftFloat:
        case TFieldType::ftBCD:
            campo.SetDisplayFormat(fonte->DisplayFormat());
            campo.SetEditFormat(fonte->EditFormat());
            break;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            campo.SetDisplayFormat(fonte->DisplayFormat());
            break;
        default:
            break;
        }
    }
}

bool TServicos::Vazio(const QString& text) const {
    return text.trimmed().isEmpty();
}

QString TServicos::ApenasNumeros(const QString& text) const {
    // Empty text gives a null QString without calling the conversion.
    return text.isEmpty() ? QString() : desFormataCGCCPF(text);
}

QString TServicos::FormatarCGCCPF(const QString& text) const {
    return text.isEmpty() ? QString() : formataCGCCPF(text);
}

QString TContaContabil::FormatarConta(const QString& codigo) {
    // The format is read on the first call only and kept, "ERRO" included, so that error box shows
    // on every later call.
    if (!m_formato) {
        TSistema& sistema = GetSistema();
        QString formato = sistema.ReadParam(QStringLiteral("COD_CONTABIL"), QStringLiteral("FORMATO"));
        // Vazio trims, so a parameter of blanks also falls back to the ini value.
        if (m_servicos.Vazio(formato))
            formato =
                sistema.ReadIniValue(QStringLiteral("CODIGO DE CLASSIFICACAO"), QStringLiteral("FORMATO"));
        m_formato = formato;
    }
    if (*m_formato == QLatin1String("ERRO")) {
        MensagemErro(QStringLiteral("Formato da conta contábil não encontrado no arquivo de parametros."));
        return codigo;
    }
    const QString formato = m_formato->trimmed();
    if (formato.size() % 2 != 0) {
        MensagemErro(QStringLiteral("Formato da conta contábil inválido."));
        return codigo;
    }
    // Cleared only after both checks, so an early return leaves Mascara the levels of the last
    // good format, and a throw leaves the widths parsed so far.
    m_niveis.clear();
    for (int i = 0; i < formato.size(); i += 2) {
        bool ok = false;
        m_niveis << formato.mid(i, 2).toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(formato.mid(i, 2)));
    }

    // The levels the code covers: the running total of widths that equals
    // its length.
    int covered = 0;
    // Format "010203" gives widths 1, 2, 3 and totals 1, 3, 6: code "123" covers 3 and gives
    // "1.23", while "1234" matches no total, covered stays 0 and the result is empty.
    int total = 0;
    for (const int width : qAsConst(m_niveis)) {
        total += width;
        if (total == codigo.size())
            covered = total;
    }
    QStringList parts;
    total = 0;
    for (const int width : qAsConst(m_niveis)) {
        if (total + width > covered)
            break;
        parts << codigo.mid(total, width);
        total += width;
    }
    return parts.join(QLatin1Char('.'));
}

QString TContaContabil::Mascara() const {
    QStringList levels;
    // Before any FormatarConta the levels are empty and the mask is just ";0;"; a negative width
    // counts as 0.
    for (const int width : m_niveis)
        levels << QString(qMax(0, width), QLatin1Char('9'));
    return levels.join(QLatin1Char('.')) + QStringLiteral(";0;");
}
