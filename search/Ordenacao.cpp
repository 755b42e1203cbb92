/*
 * Describes the sort orders of four search screens: each TOrdenacao holds an ini section, the
 * display names and a name-to-column map. DistribuirNomes splits the names into chosen and
 * available by what the section holds, ClausulaOrdem turns chosen columns into an ORDER BY, and
 * GravarEscolha writes the chosen names and columns back to the section.
 */
#include "search/Ordenacao.h"

#include "core/IniFile.h"

#include <initializer_list>
#include <utility>

namespace Search {

namespace {

// The names and columns as the list declares them, in UTF-8.
TOrdenacao ordenacao(const char* secao, std::initializer_list<std::pair<const char*, const char*>> campos) {
    QStringList declarados;
    for (const auto& c : campos)
        declarados << QString::fromUtf8(c.first);
    TOrdenacao o;
    o.secao = QLatin1String(secao);
    // Names go through DeclararNomes, so "Class. Fiscal" is stored as "Class.Fiscal"; the index i
    // pairs each cleaned name with its column, which holds while every declared name is non-empty
    // and has no comma.
    o.nomes = DeclararNomes(declarados.join(QLatin1Char(',')));
    int i = 0;
    for (const auto& c : campos)
        o.colunas.insert(o.nomes[i++], QLatin1String(c.second));
    return o;
}

} // namespace

QStringList DeclararNomes(const QString& lista) {
    QStringList nomes;
    // Blanks are removed anywhere in a name and empty names dropped: " a , ,b c" gives "a" and
    // "bc".
    for (QString nome : lista.split(QLatin1Char(','))) {
        nome.remove(QLatin1Char(' '));
        if (!nome.isEmpty())
            nomes << nome;
    }
    return nomes;
}

const TOrdenacao& OrdenacaoMP() {
    static const TOrdenacao o = ordenacao("OrdenaMP", {{"Código", "cod_MP"},
                                                       {"Setor", "setor_MP"},
                                                       {"Grupo", "grupo_MP"},
                                                       {"Sub-Grupo", "subGrupo_MP"},
                                                       {"Tipo", "tipo_MP"},
                                                       {"Custo", "custo_mp"},
                                                       {"Bloqueio", "bloqueio_mp"},
                                                       {"UltCompra", "vr_ultCompra_mp"},
                                                       {"Descrição", "desc_mp"}});
    return o;
}

const TOrdenacao& OrdenacaoPedC() {
    static const TOrdenacao o =
        ordenacao("OrdenaPedC", {{"Número", "num_PC"}, {"Grade", "grade_PC"}, {"Fornecedor", "fornec_PC"}});
    return o;
}

const TOrdenacao& OrdenacaoCli() {
    static const TOrdenacao o = ordenacao("OrdenaCli", {{"Código", "cod_cl"},
                                                        {"Nome", "nome_cl"},
                                                        {"Cidade", "cidade_cl"},
                                                        {"UF", "uf_cl"},
                                                        {"Repres", "repres_cl"},
                                                        {"Gerente", "gvendas_cl"},
                                                        {"Preposto", "prepos_cl"}});
    return o;
}

const TOrdenacao& OrdenacaoProd() {
    static const TOrdenacao o = ordenacao("OrdenaProd", {{"Código", "cod_pr"},
                                                         {"Descrição", "desc_pr"},
                                                         {"Grupo", "g.desc_ta"},
                                                         {"Tamanho", "t.desc_ta"},
                                                         {"Class. Fiscal", "class_fi_pr"},
                                                         {"Linha", "linha_pr"},
                                                         {"Marca", "m.desc_ta"}});
    return o;
}

void DistribuirNomes(const QStringList& nomes, const TIniFile& ini, const QString& secao,
                     QStringList* escolhidos, QStringList* disponiveis) {
    for (const QString& nome : nomes)
        (ini.ValueExists(secao, nome) ? escolhidos : disponiveis)->append(nome);
}

QString ClausulaOrdem(const QStringList& colunas, bool descendente) {
    // No columns gives an empty clause, so no ORDER BY is written.
    if (colunas.isEmpty())
        return {};
    // DESC is written once at the end, so in SQL it applies to the last column only: cod_cl and
    // nome_cl give ORDER BY cod_cl, nome_cl DESC.
    return QStringLiteral("ORDER BY ") + colunas.join(QStringLiteral(", ")) +
           (descendente ? QStringLiteral(" DESC") : QString());
}

void GravarEscolha(TIniFile& ini, const QString& secao, const QStringList& nomes,
                   const QStringList& colunas) {
    QStringList linhas;
    // Pairs run to the shorter list, so extra names or columns are dropped; e.g. Código and cod_cl
    // give the line Código=cod_cl.
    for (int i = 0; i < nomes.size() && i < colunas.size(); ++i)
        linhas << nomes[i] + QLatin1Char('=') + colunas[i];
    ini.ReplaceSection(secao, linhas);
}

} // namespace Search
