/*
 * Builds the two search statements as TSqlComando values. Every table, column and field name
 * placed in the text is first checked by ConferirNome, so a bad name raises before any line is
 * built. The typed text only ever travels as the TEXTO parameter. Callers hand the result to
 * Aplicar or Abrir.
 */
#include "search/PesquisaStatement.h"

namespace Search {

namespace {

// The parameter name both builders bind; it must match the ":TEXTO" that the lines refer to.
const QString kTexto = QStringLiteral("TEXTO");

// Wraps the text for a "contains" match: "abc" becomes "%abc%". An empty text gives "%%", which
// matches every non-null value.
QString contem(const QString& texto) {
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

} // namespace

TSqlComando MontarPesquisaTabela(const TPesquisaTabela& pesquisa, const QString& texto) {
    ConferirNome(pesquisa.tabela, QStringLiteral("Tabela"));
    ConferirNome(pesquisa.campoPesquisa, QStringLiteral("CampoPesquisa"));
    for (const QString& campo : pesquisa.campos)
        ConferirNome(campo, QStringLiteral("Campos"));
    TSqlComando c;
    c.linhas << QStringLiteral("select ") + pesquisa.campos.join(QStringLiteral(", "))
             << QStringLiteral("from ") + pesquisa.tabela;
    // For a general code table, the rows are first narrowed to that table's number, bound as
    // NUM_TA, and the text condition follows with "and".
    if (!pesquisa.numeroTabela.isEmpty()) {
        c.linhas << QStringLiteral("where NUM_TA = :NUM_TA and ") + pesquisa.campoPesquisa +
                        QStringLiteral(" like ") + TextoLivre("TEXTO");
        c.parametros.append({QStringLiteral("NUM_TA"), pesquisa.numeroTabela});
    } else {
        c.linhas << QStringLiteral("where ") + pesquisa.campoPesquisa + QStringLiteral(" like ") +
                        TextoLivre("TEXTO");
    }
    c.parametros.append({kTexto, contem(texto)});
    // The extra conditions follow the where line as they are, without going through ConferirNome,
    // and the sort is always on the searched column.
    c.linhas << pesquisa.condicoesExtras << QStringLiteral("order by ") + pesquisa.campoPesquisa;
    return c;
}

TSqlComando MontarPesquisaPadrao(const TPartesPesquisa& partes, const TCampoPesquisa* campo,
                                 const QString& texto, bool* naoNumerico) {
    if (naoNumerico)
        *naoNumerico = false;
    TSqlComando c;
    c.linhas << partes.SqlSelect << partes.SqlFrom << partes.SqlComplemento << partes.SqlWhere;
    // With no column or an empty text, no condition is added, so the statement returns whatever
    // the parts alone select.
    if (campo && !texto.isEmpty()) {
        ConferirNome(campo->NomeCampo, QStringLiteral("NomeCampo"));
        const QString guia = partes.SqlWhere.isEmpty() ? QStringLiteral("where ") : QStringLiteral(" and ");
        if (campo->Numerico) {
            bool inteiro = false;
            const qint64 n = texto.trimmed().toLongLong(&inteiro);
            bool real = false;
            const double d = inteiro ? 0 : texto.trimmed().toDouble(&real);
            if (inteiro || real) {
                c.linhas << guia + campo->NomeCampo + QStringLiteral(" = :TEXTO");
                c.parametros.append({kTexto, inteiro ? QVariant(n) : QVariant(d)});
            } else if (naoNumerico) {
                *naoNumerico = true;
            }
        } else {
            c.linhas << guia + campo->NomeCampo + QStringLiteral(" like ") + TextoLivre("TEXTO");
            c.parametros.append({kTexto, contem(texto)});
        }
    }
    // The order and final parts close the statement whether or not a condition was added.
    c.linhas << partes.SqlOrdem << partes.SqlFinal;
    return c;
}

} // namespace Search
