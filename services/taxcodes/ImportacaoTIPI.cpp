/*
 * Turns the bytes of the tax-code source files into lines, then parses each line into an NCM
 * record or a tax-unit record. A line that does not fit gives std::nullopt for the caller to skip.
 */
#include "services/taxcodes/ImportacaoTIPI.h"

#include <QTextCodec>

namespace TabelaTIPI {

QStringList Linhas(const QByteArray& dados) {
    QTextCodec::ConverterState estado;
    // Any invalid UTF-8 sequence makes the whole file be decoded again as Windows-1252.
    QString texto = QTextCodec::codecForName("UTF-8")->toUnicode(dados.constData(), dados.size(), &estado);
    if (estado.invalidChars > 0)
        texto = QTextCodec::codecForName("Windows-1252")->toUnicode(dados);
    if (texto.startsWith(QChar(0xfeff)))
        texto.remove(0, 1);
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Only one trailing empty line is dropped, the one a final line end leaves.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

std::optional<TRegNCM> LinhaNCM(const QString& linha) {
    const int separador = linha.indexOf(QLatin1Char(';'));
    if (separador < 0)
        return std::nullopt;
    TRegNCM r;
    // Keeps only the digits before the first ';'. For example, "0101.21.00" becomes "01012100",
    // which is 8 digits and so type "I".
    for (const QChar c : linha.left(separador))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.codigo += c;
    r.descCompleta = linha.mid(separador + 1).remove(QLatin1Char('"')).trimmed();
    if (r.descCompleta.isEmpty())
        return std::nullopt;
    if (r.codigo.size() == 4)
        r.tipo = QStringLiteral("S");
    else if (r.codigo.size() == 8)
        r.tipo = QStringLiteral("I");
    else
        return std::nullopt;
    // 100 characters, a pair of surrogates counting as one
    int corte = 0;
    // Counts up to 100 code points and never splits a surrogate pair.
    for (int n = 0; corte < r.descCompleta.size() && n < 100; ++n)
        corte += r.descCompleta.at(corte).isHighSurrogate() && corte + 1 < r.descCompleta.size() ? 2 : 1;
    r.desc = r.descCompleta.left(corte);
    return r;
}

std::optional<TUnidadeTrib> LinhaUnidade(const QString& linha) {
    QStringList pedacos;
    // Empty pieces are dropped, so ";;" in a line does not count toward the three pieces required.
    for (const QString& p : linha.split(QLatin1Char(';')))
        if (!p.trimmed().isEmpty())
            pedacos << p.trimmed();
    if (pedacos.size() <= 2)
        return std::nullopt;
    TUnidadeTrib u{pedacos[0], pedacos[1], pedacos[2].left(30)};
    if (u.ncm.isEmpty() || u.ncm.size() > 8 || u.unidade.isEmpty() || u.unidade.size() > 10)
        return std::nullopt;
    return u;
}

} // namespace TabelaTIPI
