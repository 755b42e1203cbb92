/*
 * Builds the parameterised statements an editor uses to look up or validate a typed code, plus
 * helpers for comma-separated code lists. Both builders first pass the table and column names
 * through ConferirNome and then splice them into the text. They bind the typed code through
 * SemCuringas so that LIKE matches it literally, and finish with the optional general-table
 * filter.
 */
#include "search/CodigoPesquisa.h"

namespace Search {

namespace {

// Shared tail of both statements. The escape clause is what makes the backslashes added by
// SemCuringas literal.
const QString kCodigoLike = QStringLiteral(" like ") + TextoLivre("CODIGO") + QStringLiteral(" escape '\\'");

// Adds the NUM_TA condition and its parameter only when a table number is set. An empty one leaves
// the statement unfiltered.
void filtroTabela(const TConsultaCodigo& consulta, TSqlComando& c) {
    if (consulta.codigoTabela.isEmpty())
        return;
    c.linhas << QStringLiteral(" and num_ta = :NUM_TA");
    c.parametros.append({QStringLiteral("NUM_TA"), consulta.codigoTabela});
}

} // namespace

QString CodigosEntreAspas(const QString& texto) {
    QStringList codigos;
    // Blank entries are kept rather than dropped: "1,,2" gives '1', '', '2', and an empty text
    // gives a single ''.
    for (const QString& codigo : texto.split(QLatin1Char(',')))
        codigos << QLatin1Char('\'') + codigo.trimmed().replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\'');
    return codigos.join(QStringLiteral(", "));
}

QString AcrescentarCodigo(const QString& lista, const QString& codigo) {
    // A blank list returns the code untrimmed. Otherwise both sides are trimmed for the
    // comparison, so "1, 2" plus " 2" stays "1, 2".
    if (lista.trimmed().isEmpty())
        return codigo;
    for (const QString& existente : lista.split(QLatin1Char(',')))
        if (existente.trimmed() == codigo.trimmed())
            return lista;
    return lista + QLatin1Char(',') + codigo;
}

QString SemCuringas(const QString& texto) {
    QString out;
    for (const QChar c : texto) {
        // Each of the three characters gets a backslash before it: 50%_a becomes 50\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

TSqlComando MontarConsultaDescricao(const TConsultaCodigo& consulta, const QString& codigo) {
    ConferirNome(consulta.tabela, QStringLiteral("Descricao_Tabela"));
    ConferirNome(consulta.campoPesquisa, QStringLiteral("Descricao_CampoPesquisa"));
    ConferirNome(consulta.campoRetorno, QStringLiteral("Descricao_CampoRetorno"));
    TSqlComando c;
    c.linhas << QStringLiteral("select ") + consulta.campoRetorno + QStringLiteral(", ") +
                    consulta.campoPesquisa + QStringLiteral(" from ") + consulta.tabela +
                    QStringLiteral(" where ") + consulta.campoPesquisa + kCodigoLike;
    c.parametros.append({QStringLiteral("CODIGO"), SemCuringas(codigo)});
    // The product filter applies only to the two standardisation tables, matched
    // case-insensitively by upper-casing; any other table ignores codigoProdutos. The products
    // value is bound as given, without SemCuringas, so its wildcards stay active.
    if (consulta.padronizacao && !consulta.codigoProdutos.isEmpty()) {
        const QString tabela = consulta.tabela.toUpper();
        if (tabela == QLatin1String("PADRONIZ") || tabela == QLatin1String("PADRONIZ_PRODUTO")) {
            c.linhas << (tabela == QLatin1String("PADRONIZ")
                             ? QStringLiteral(" and PROD_PA like ") + TextoLivre("PRODUTOS")
                             : QStringLiteral(" and PROD_PP like ") + TextoLivre("PRODUTOS"));
            c.parametros.append({QStringLiteral("PRODUTOS"), consulta.codigoProdutos});
        }
    }
    filtroTabela(consulta, c);
    return c;
}

// Unlike the look-up, it needs no campoRetorno and never adds the product filter.
TSqlComando MontarValidacaoCodigo(const TConsultaCodigo& consulta, const QString& codigo) {
    ConferirNome(consulta.tabela, QStringLiteral("Descricao_Tabela"));
    ConferirNome(consulta.campoPesquisa, QStringLiteral("Descricao_CampoPesquisa"));
    TSqlComando c;
    c.linhas << QStringLiteral("select count(*) as NumReg from ") + consulta.tabela +
                    QStringLiteral(" where ") + consulta.campoPesquisa + kCodigoLike;
    c.parametros.append({QStringLiteral("CODIGO"), SemCuringas(codigo)});
    filtroTabela(consulta, c);
    return c;
}

} // namespace Search
