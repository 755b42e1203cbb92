/*
 * Builds the catalogue of parameter declarations from a tab-separated listing and finds which
 * declarations a screen shows, in a key order that does not depend on the locale. The three public
 * Declare methods all pass through declare. It stores each TParametro and updates the screen
 * index, the per-group counts and the count of repeated keys. DeclareListing checks and unescapes
 * each line, then sends it to the Declare method for its kind. GetParametrosSistema reads the
 * embedded listing once per process. ParametersOfForm sorts a screen's indices with CompareKeys
 * and returns them reversed.
 */
#include "core/ParametrosSistema.h"

#include "db/Exception.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Tipo compares a declaration's options with the split form of this text. A list declared with
// exactly the options S and N is therefore classified as a switch.
const QString kSwitchOptions = QStringLiteral("S|N");

QStringList splitItems(const QString& text, const QRegularExpression& separators) {
    QStringList items;
    // Each item is trimmed and empty items are dropped, so "A | |B\n" gives A and B.
    for (const QString& item : text.split(separators)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

QStringList splitOptions(const QString& options) {
    // Used by declare, by Tipo and by DeclareListing's empty-list check, so all three see the same
    // items.
    static const QRegularExpression kSeparators(QStringLiteral("[|\r\n]"));
    return splitItems(options, kSeparators);
}

QStringList splitScreens(const QString& screens) {
    static const QRegularExpression kSeparators(QStringLiteral("[,\r\n]"));
    return splitItems(screens, kSeparators);
}

// Symbols sort first, then digits, then letters; letters by their base
// letter without regard to case, as a person's sorted list has them.
int charClass(QChar c) {
    if (c.isLetter())
        return 2;
    // Anything that is neither a letter nor a digit, such as "_" or a space, is class 0.
    return c.isDigit() ? 1 : 0;
}

QChar baseFolded(QChar c) {
    // A character with a decomposition is reduced to its first part and then case-folded: "É"
    // becomes "E" and then "e". Other characters are only case-folded.
    const QString decomposed = c.decomposition();
    return (decomposed.isEmpty() ? c : decomposed.at(0)).toCaseFolded();
}

QString unescape(const QString& field, int line) {
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\')) {
            out += field[i];
            continue;
        }
        // A backslash at the very end of the field yields a null QChar. That falls into the
        // default branch and throws.
        const QChar next = ++i < field.size() ? field[i] : QChar();
        switch (next.unicode()) {
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            throw Exception(QStringLiteral("Catálogo de parâmetros, linha %1: escape inválido.").arg(line));
        }
    }
    return out;
}

} // namespace

const TParametro& TParametrosSistema::DeclareText(const QString& group, const QString& key,
                                                  const QString& description, const QString& screens) {
    return declare(group, key, {}, description, screens);
}

const TParametro& TParametrosSistema::DeclareList(const QString& group, const QString& key,
                                                  const QString& options, const QString& description,
                                                  const QString& screens) {
    return declare(group, key, options, description, screens);
}

const TParametro& TParametrosSistema::DeclareSwitch(const QString& group, const QString& key,
                                                    const QString& description, const QString& screens) {
    return declare(group, key, kSwitchOptions, description, screens);
}

const TParametro& TParametrosSistema::declare(const QString& group, const QString& key,
                                              const QString& options, const QString& description,
                                              const QString& screens) {
    // The position the new declaration will have, taken before push_back, so the screen index can
    // record it.
    const int index = Count();
    // Each TParametro sits behind its own unique_ptr, so references already returned stay valid
    // when the vector grows. Screens are upper-cased here because ParametersOfForm upper-cases its
    // argument and then compares exactly.
    m_declaracoes.push_back(
        std::make_unique<TParametro>(group, key, splitOptions(options), screens.toUpper(), description));
    const TParametro& declared = *m_declaracoes.back();
    // A screen named twice in the text is appended twice, so the declaration appears twice for
    // that screen.
    for (const QString& screen : splitScreens(declared.Formularios()))
        m_porTela[screen].append(index);
    ++m_grupos[group];
    // operator[] inserts 0 on first sight, and the post-increment returns the earlier count. The
    // first declaration of a pair therefore adds nothing: three declarations of one group and key
    // leave m_repetidas at 2.
    if (m_chaves[qMakePair(group, key)]++ > 0)
        ++m_repetidas;
    return declared;
}

void TParametrosSistema::DeclareListing(const QByteArray& listing) {
    const QStringList lines = QString::fromUtf8(listing).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // n + 1 is the 1-based line number used in errors. It still counts the skipped blank and
        // comment lines.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString kind = fields.value(2);
        // value(2) gives empty text for a line with fewer fields, so the kind test fails cleanly
        // instead of indexing past the list.
        if (fields.size() != 6 || fields[0].isEmpty() || fields[1].isEmpty() ||
            (kind != QLatin1String("S") && kind != QLatin1String("T") && kind != QLatin1String("L")))
            throw Exception(QStringLiteral("Catálogo de parâmetros, linha %1: esperados grupo, chave, tipo "
                                           "(S, T ou L), opções, telas e descrição.")
                                .arg(n + 1));
        // All three fields are unescaped before the kind is acted on. A bad escape in the options
        // of an S or T line still throws, although those kinds do not use the options.
        const QString options = unescape(fields[3], n + 1);
        const QString screens = unescape(fields[4], n + 1);
        const QString description = unescape(fields[5], n + 1);
        // For L, the options are split before the check, so a field holding only "|" or spaces
        // counts as having no options.
        if (kind == QLatin1String("S"))
            DeclareSwitch(fields[0], fields[1], description, screens);
        else if (kind == QLatin1String("T"))
            DeclareText(fields[0], fields[1], description, screens);
        else if (splitOptions(options).isEmpty())
            throw Exception(QStringLiteral("Catálogo de parâmetros, linha %1: lista sem opções.").arg(n + 1));
        else
            DeclareList(fields[0], fields[1], options, description, screens);
    }
}

QVector<const TParametro*> TParametrosSistema::ParametersOfForm(const QString& screen) const {
    // An unknown screen gives an empty vector and so an empty result.
    QVector<int> noted = m_porTela.value(screen.toUpper());
    // The ascending stable sort keeps registration order among equal keys, and reading the result
    // backwards gives the order the header promises. Example: B at index 0, A at 1 and B at 2 sort
    // to A1, B0, B2 and come out as B2, B0, A1.
    std::stable_sort(noted.begin(), noted.end(),
                     [this](int a, int b) { return CompareKeys(At(a).Chave(), At(b).Chave()) < 0; });
    QVector<const TParametro*> result;
    result.reserve(noted.size());
    for (auto it = noted.crbegin(); it != noted.crend(); ++it)
        result << &At(*it);
    return result;
}

TParametrosSistema::TTipo TParametrosSistema::Tipo(const TParametro& parametro) {
    // No options means free text. Options equal to S and N mean a switch. Anything else is a list.
    if (parametro.Opcoes().isEmpty())
        return TTipo::Texto;
    return parametro.Opcoes() == splitOptions(kSwitchOptions) ? TTipo::Chave : TTipo::Lista;
}

bool TParametrosSistema::Secreto(const QString& chave) {
    // Matches SENHA, PASS or PASSWORD only as a whole part delimited by underscores or the ends,
    // in any case. "SENHA_BANCO" and "smtp_pass" match; "PASSAPORTE" does not.
    static const QRegularExpression kSenha(QStringLiteral("(^|_)(SENHA|PASS|PASSWORD)(_|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return kSenha.match(chave).hasMatch();
}

int TParametrosSistema::CompareKeys(const QString& a, const QString& b) {
    // Positions are compared up to the shorter length, first by character class and then by folded
    // base letter. For "_X" against "1X", class 0 minus class 1 is negative.
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const int ca = charClass(a[i]);
        const int cb = charClass(b[i]);
        if (ca != cb)
            return ca - cb;
        const QChar fa = baseFolded(a[i]);
        const QChar fb = baseFolded(b[i]);
        if (fa != fb)
            return fa.unicode() - fb.unicode();
    }
    // A key that is a prefix of another sorts first: "AB" comes before "ABC".
    if (a.size() != b.size())
        return a.size() - b.size();
    // Equal but for accents: the unaccented first, so the order is total.
    for (int i = 0; i < n; ++i) {
        // Case is still ignored here, so "abc" and "ABC" compare as 0. For "ação" against "acao",
        // 'ç' (0xE7) minus 'c' (0x63) is positive, so "acao" comes first.
        const QChar fa = a[i].toCaseFolded();
        const QChar fb = b[i].toCaseFolded();
        if (fa != fb)
            return fa.unicode() - fb.unicode();
    }
    return 0;
}

const TParametrosSistema& GetParametrosSistema() {
    // A function-local static is initialised once even with several threads. If the lambda throws,
    // the next call tries again.
    static const std::unique_ptr<TParametrosSistema> catalogo = [] {
        // Registers the compiled "parametros" resource, so the ":/" path below resolves even when
        // this code is linked from a static library.
        Q_INIT_RESOURCE(parametros);
        QFile listing(QStringLiteral(":/core/ParametrosSistema.tsv"));
        if (!listing.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("O catálogo de parâmetros não está no programa."));
        auto built = std::make_unique<TParametrosSistema>();
        built->DeclareListing(listing.readAll());
        return built;
    }();
    return *catalogo;
}
