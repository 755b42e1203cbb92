// The built-in parameter catalogue and the order screens show it in.
#include "core/ParametrosSistema.h"

#include "db/Exception.h"

#include <gtest/gtest.h>

// Readable failures: texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using TTipo = TParametrosSistema::TTipo;

// Returns the occurrence-th entry, counted from 0, with this group and key in registration order,
// or nullptr. Because && stops early, occurrence is decremented only for matching entries, so
// occurrence 1 skips the first match and returns the second.
const TParametro* find(const QString& group, const QString& key, int occurrence = 0) {
    const TParametrosSistema& c = GetParametrosSistema();
    for (int i = 0; i < c.Count(); ++i)
        if (c.At(i).Grupo() == group && c.At(i).Chave() == key && occurrence-- == 0)
            return &c.At(i);
    return nullptr;
}

// "KEY" or "GROUP/KEY" for the keys the station's screen has twice, in the
// order the user sees them.
QStringList shown(const QVector<const TParametro*>& list) {
    QStringList out;
    // Walks the list from its end. ParametersOfForm gives keys in descending order with equal keys
    // newest first, so the reversal gives ascending keys with equal keys in registration order.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        out << ((*it)->Chave() == QLatin1String("FILIAL_ESTOQUE") ? (*it)->Grupo() + '/' + (*it)->Chave()
                                                                  : (*it)->Chave());
    return out;
}

} // namespace

TEST(ParametrosSistema, HoldsTheWholeListingOnceWithItsTotalsAndKinds) {
    const TParametrosSistema& c = GetParametrosSistema();
    // Count includes repeated declarations. A second declaration of a group and key adds one to
    // RepeatedCount, as the private catalogue test below shows.
    EXPECT_EQ(&c, &GetParametrosSistema()) << "built once per process";
    EXPECT_EQ(c.Count(), 1445);
    EXPECT_EQ(c.GroupCount(), 252);
    EXPECT_EQ(c.RepeatedCount(), 34);
    // One counter per kind, indexed by the TTipo value. 860 + 522 + 63 adds up to the 1445
    // entries.
    int kinds[3] = {};
    for (int i = 0; i < c.Count(); ++i)
        ++kinds[int(TParametrosSistema::Tipo(c.At(i)))];
    EXPECT_EQ(kinds[int(TTipo::Chave)], 860);
    EXPECT_EQ(kinds[int(TTipo::Texto)], 522);
    EXPECT_EQ(kinds[int(TTipo::Lista)], 63);
    // registration order: group after group, the listing's first and last
    EXPECT_EQ(c.At(0).Grupo() + '/' + c.At(0).Chave(), "ACERTO_COMISSAO/SELEC_DUP_PAGO_PARCIAL");
    EXPECT_EQ(c.At(c.Count() - 1).Grupo() + '/' + c.At(c.Count() - 1).Chave(),
              "ATU_ESTOQUE_CAIXA_UNITARIA/TIPO_MOVIMENTO");
    // a key declared three times is three entries, each for its own screen
    QStringList brinde;
    // n = 0, 1 and 2 walk the three PRODUTO/GRUPO_BRINDE entries. removeDuplicates returning 0
    // proves each entry names different screens, and n = 3 finds nothing.
    for (int n = 0; n < 3; ++n)
        if (const TParametro* p = find("PRODUTO", "GRUPO_BRINDE", n))
            brinde << p->Formularios();
    EXPECT_EQ(brinde.size(), 3);
    EXPECT_EQ(brinde.removeDuplicates(), 0);
    EXPECT_EQ(find("PRODUTO", "GRUPO_BRINDE", 3), nullptr);
}

TEST(ParametrosSistema, CarriesTheStationsRowsAndTheOtherSpelledOutRowsExactly) {
    const struct {
        const char* group;
        const char* key;
        TTipo tipo;
        const char* screens;
        const char* description; // null: not checked here
    } rows[] = {
        {"ATU_CAIXA_COLETIVA", "EXIBIR_TOT_PAR_FICHA", TTipo::Chave, "FRMATUETIQCXCOL",
         "Exibe o campo Qtde Pares Ficha que retorna a quantidade atualizada e o total da ficha da "
         "programação "
         "da Etiqueta."},
        {"ATU_CAIXA_COLETIVA", "ALERTA_SONORO", TTipo::Chave, "FRMATUETIQCXCOL",
         "Define se será emitido um Alerta Sonoro junto com as Mensagens de Validação da Etiqueta."},
        {"ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE", TTipo::Texto, "FRMATUETIQCXCOL",
         "Define a Filial do Estoque do Produto Acabado."},
        {"ATU_CAIXA_COLETIVA", "ATU_ESTOQUE_FILIAL_PED_VENDA", TTipo::Chave, "FRMATUETIQCXCOL",
         "Gera a Entrada do Esoque de Produto Acabado pela Filial do Pedido. Se não estiver preenchida no "
         "Pedido irá baixar pela Filial Informada no Parâmetro Grupo: ATU_CAIXA_COLETIVA Param: "
         "FILIAL_ESTOQUE"},
        {"ATU_CAIXA_COLETIVA", "CODBARRA_12DIG_COMSETOR", TTipo::Chave, "FRMATUETIQCXCOL",
         "Define a Baixa quando o código de barras for formado por 12 dígitos no formato: NCCCCCCCCCSS - N: "
         "Número Qualquer, C: CODIGO_CX da tabela CODCXCOLET, S: Código do Setor."},
        {"ATU_CAIXA_COLETIVA", "NAO_BAIXAR_ETIQ_GER_N_DIAS", TTipo::Texto, "FRMATUETIQCXCOL",
         "Define o número máximo de dias a partir da data de geração da etiqueta que será permitido "
         "baixá-la."},
        {"ATU_CAIXA_COLETIVA", "ATU_DT_RETORNO_SERV_EXTERNO", TTipo::Chave, "FRMATUETIQCXCOL",
         "Atualiza a data de retorno do serviço externo da programação/ficha no tipo de serviço 'P' se a "
         "mesma não estiver preenchida."},
        {"ATU_CAIXA_COLETIVA", "GERAR_GRADE_PROGPRODUTO", TTipo::Chave, "FRMCONSULTACXCOLETIVA",
         "Define se na aba Prog/Produto será exibida a grade da caixa."},
        {"ATU_CAIXA_COLETIVA", "TIPO_PED_EST_PRONTA_ENTREGA", TTipo::Texto, "FRMATUETIQCXCOL",
         "Tipo do Pedido que será adicionado ao estoque e não vai passar pelo estoque de produção"},
        {"PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE", TTipo::Texto,
         "FRMLIBERAPEDIDO, FRMATUETIQCXCOL, FRMGERARESTPED, FRMVOLTARITENSLIBERADOS, FRMINICESTOQUEPRODUCAO, "
         "FRMGERESTPRODNFDEVOL",
         "Define a Filial do controle de Estoque da Produção"},
        {"PRODUCAO_ESTOQUE", "LANCTO_SOMENTE_FILIAL_PEDIDO", TTipo::Chave, "FRMLIBERAPEDIDO",
         "Bloqueia o campo de Filial do Lançamento de Entrada e/ou Saída permitindo somente a Filial do "
         "Pedido.\rHabilite o Parâmetro Grupo: PEDVENDA Param: FILIAL_OBRIGATORIA para funcionar "
         "corretamente."},
        {"PROD_ESTOQUE", "FILIAL", TTipo::Texto,
         "FRMGERARESTPED, FRMGERARESTDEVOL, FRMGERESTPRODNFDEVOL, FRMRESESTOQUEPED, FRMDEVOLUCOES",
         "Define a Filial Padrão para o Estoque de Produto Acabado."},
        {"PROD_ESTOQUE", "CFOP_PESQ_NOTAENT", TTipo::Texto, "FRMGERESTPRODNFDEVOL",
         "Adiciona outros CFOPs na pesquisa de Nota Fiscal, CFOPs padrão 1201,2201"},
        {"PROD_ESTOQUE", "BLOQUEAR_EXCLUSAO", TTipo::Chave, "FRMLANCESTPROD",
         "Habilita a opção de Excluir somente para Usuários do Grupo Master"},
        {"PRODUTO", "QTDE_NUMEROS_GRADE", TTipo::Lista, nullptr,
         "Define a Quantidade de Números da Grade Tabela 22 - NUMERACAO / TAMANHO.\rA quantidade padrão é 15 "
         "e a máxima permitida é 25."},
        {"CONTA_CONTABIL", "FORMATO", TTipo::Texto, nullptr, "Define o Formato do Código Contábil."},
        {"ALT_DT_ENTREGA", "SMTP_CONFIG_ENVIO_EMAIL", TTipo::Lista, nullptr, nullptr},
        {"EMISNOTA", "CASAS_DECIMAIS_PRECO_UNIT", TTipo::Lista, nullptr, nullptr},
    };
    // SCOPED_TRACE tags each failure with its group/key. The kind is always compared, and screens
    // and description only when the row gives them.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.group) + "/" + r.key);
        const TParametro* p = find(QLatin1String(r.group), QLatin1String(r.key));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(TParametrosSistema::Tipo(*p), r.tipo);
        if (r.screens) {
            EXPECT_EQ(p->Formularios(), QString::fromUtf8(r.screens));
        }
        if (r.description) {
            EXPECT_EQ(p->Descricao(), QString::fromUtf8(r.description));
        }
        EXPECT_TRUE(p->Valor().isEmpty() && p->ValorCarregado().isEmpty()) << "the catalogue holds no values";
    }
    EXPECT_EQ(find("ATU_CAIXA_COLETIVA", "ALERTA_SONORO")->Opcoes(), (QStringList{"S", "N"}));
    // QTDE_NUMEROS_GRADE must offer the numbers 1 to 25 as text, in that order.
    QStringList grade;
    for (int n = 1; n <= 25; ++n)
        grade << QString::number(n);
    EXPECT_EQ(find("PRODUTO", "QTDE_NUMEROS_GRADE")->Opcoes(), grade);
    EXPECT_EQ(find("ALT_DT_ENTREGA", "SMTP_CONFIG_ENVIO_EMAIL")->Opcoes(),
              (QStringList{"SMTP", "SMTP_NF", "SMTP_B2B", "SMTP_AVISO_DUP", "SMTP_COBRANCA_BOLETO",
                           "SMTP_PEDCOMPRA", "SMTP_DUPCLI"}));
    EXPECT_EQ(find("EMISNOTA", "CASAS_DECIMAIS_PRECO_UNIT")->Opcoes(), (QStringList{"2", "4", "6", "8"}));
    // PROD_ESTOQUE_MOV: two entries, the second naming one screen twice
    ASSERT_NE(find("PROD_ESTOQUE", "PROD_ESTOQUE_MOV", 1), nullptr);
    EXPECT_EQ(find("PROD_ESTOQUE", "PROD_ESTOQUE_MOV", 1)->Formularios(),
              "FRMRELPEDPROD, FRMVOLTARITENSLIBERADOS, FRMLIBERAPEDIDO, FRMMOVESTINTERNO, FRMRELPEDPROD");
}

// Form names match in any case, and a form with no parameters gives an empty list. ATU_DT_RETORNO
// comes before ATUALIZAR because underscore sorts before letters. The two FILIAL_ESTOQUE entries
// show with their groups, ATU_CAIXA_COLETIVA first.
TEST(ParametrosSistema, TheStationsScreenGetsItsTwentyOneParametersInKeyOrderWhateverTheCase) {
    const QStringList expected = {"ALERTA_SONORO",
                                  "ATU_DT_RETORNO_SERV_EXTERNO",
                                  "ATU_ESTOQUE_FILIAL_PED_VENDA",
                                  "ATU_ETIQ_CX_UNIT_PEND",
                                  "ATU_ITEM_PED_FATURADO",
                                  "ATUALIZAR_ESTOQUE",
                                  "CODBARRA_12DIG_COMSETOR",
                                  "EXIBIR_MSG_PEDIDO_CONCLUIDO",
                                  "EXIBIR_TOT_PAR_FICHA",
                                  "ATU_CAIXA_COLETIVA/FILIAL_ESTOQUE",
                                  "PRODUCAO_ESTOQUE/FILIAL_ESTOQUE",
                                  "FORCAR_FILIAL_EST_PR",
                                  "GERAR_SAIDA_EST_ITEM_RESERVADO",
                                  "LIBERAR_ITEM_PEDIDO",
                                  "LIBERAR_PEDIDO",
                                  "NAO_BAIXAR_ETIQ_GER_N_DIAS",
                                  "OBRIG_ULT_SETOR_AGRUP_ATU",
                                  "OBRIG_ULTIMO_SETOR_ATUALIZADO",
                                  "SETOR_ATU_PRODUCAO_SETOR",
                                  "TIPO_PED_EST_PRONTA_ENTREGA",
                                  "TOTAL_POR_ESTEIRA"};
    const TParametrosSistema& c = GetParametrosSistema();
    EXPECT_EQ(shown(c.ParametersOfForm(QStringLiteral("frmAtuEtiqCxCol"))), expected);
    EXPECT_EQ(c.ParametersOfForm(QStringLiteral("frmatuetiqcxcol")),
              c.ParametersOfForm(QStringLiteral("FRMATUETIQCXCOL")));
    EXPECT_TRUE(c.ParametersOfForm(QStringLiteral("frmNenhumaTela")).isEmpty());
}

// Three declarations join two screens with ";": neither screen offers them.
TEST(ParametrosSistema, ScreensJoinedBySemicolonOfferNothing) {
    const TParametrosSistema& c = GetParametrosSistema();
    // For each entry whose screens contain ';', each trimmed piece is looked up as a form and must
    // not list the entry. Only the two named groups may hold such entries, and there must be three
    // of them.
    int joined = 0;
    for (int i = 0; i < c.Count(); ++i) {
        const TParametro& p = c.At(i);
        if (!p.Formularios().contains(QLatin1Char(';')))
            continue;
        ++joined;
        EXPECT_TRUE(p.Grupo() == QLatin1String("ESTOQUE_MPRIMA") ||
                    p.Grupo() == QLatin1String("FICHA_POR_GRADE"));
        for (const QString& screen : p.Formularios().split(QLatin1Char(';')))
            EXPECT_FALSE(c.ParametersOfForm(screen.trimmed()).contains(&p)) << screen.toStdString();
    }
    EXPECT_EQ(joined, 3);
}

TEST(ParametrosSistema, DeclarationsSplitTheirOptionsAndScreens) {
    // A private catalogue, separate from the process-wide one, so these declarations leave the
    // built-in totals alone.
    TParametrosSistema c;
    // Options split at '|' and at line breaks, with blanks trimmed and empty pieces dropped, so "
    // 2| 4 ||6\n8\r\n" gives 2, 4, 6, 8.
    const TParametro& lista = c.DeclareList("G", "LISTA", " 2| 4 ||6\n8\r\n", "d", "frmA, frmB");
    EXPECT_EQ(lista.Opcoes(), (QStringList{"2", "4", "6", "8"}));
    EXPECT_EQ(lista.Formularios(), "FRMA, FRMB") << "upper case, blanks kept";
    EXPECT_EQ(c.DeclareList("G", "DUAS", "A||B", "d", "frmC").Opcoes(), (QStringList{"A", "B"}));
    // A switch gets the options S and N. Its screens are joined by ';', so neither FRMA nor FRMB
    // lists it.
    EXPECT_EQ(c.DeclareSwitch("G", "CHAVE", "d", "frmA;frmB").Opcoes(), (QStringList{"S", "N"}));
    // A text parameter has no options. Its screens name frmA twice across a line break, so FRMA
    // lists it twice.
    EXPECT_TRUE(c.DeclareText("G", "TEXTO", "d", "frmA\nfrmA").Opcoes().isEmpty());
    // Same group and key as LISTA but on another screen, so this is a second entry that
    // RepeatedCount counts.
    c.DeclareText("G", "LISTA", "outra", "frmD");

    QStringList keys;
    for (const TParametro* p : c.ParametersOfForm("FRMA"))
        keys << p->Chave();
    // Keys come in descending order, so TEXTO comes before LISTA.
    EXPECT_EQ(keys, (QStringList{"TEXTO", "TEXTO", "LISTA"}))
        << "named twice: twice; joined by ';': not at all";
    // frmb finds only LISTA, because CHAVE's frmB is joined by ';'. Every declaration uses group
    // G, so GroupCount is 1.
    EXPECT_EQ(c.ParametersOfForm("frmb").size(), 1);
    EXPECT_EQ(c.GroupCount(), 1);
    EXPECT_EQ(c.RepeatedCount(), 1);
}

TEST(ParametrosSistema, EqualKeysComeInReverseRegistrationOrder) {
    // frmX holds K from G1, A, and K from G2. Keys sort descending, so both K come before A, and
    // of the two the later declaration comes first.
    TParametrosSistema c;
    const TParametro& primeiro = c.DeclareText("G1", "K", "d", "frmX");
    const TParametro& outro = c.DeclareText("G0", "A", "d", "frmX");
    const TParametro& segundo = c.DeclareText("G2", "K", "d", "frmX");
    EXPECT_EQ(c.ParametersOfForm("frmX"), (QVector<const TParametro*>{&segundo, &primeiro, &outro}));
}

// The key order is written out, not the machine's: CI runs in the C locale.
TEST(ParametrosSistema, KeysSortSymbolsThenDigitsThenLettersIgnoringCase) {
    const struct {
        const char* a;
        const char* b;
    } ascending[] = {
        {"ATU_DT_RETORNO_SERV_EXTERNO", "ATUALIZAR_ESTOQUE"},
        {"OBRIG_ULT_SETOR_AGRUP_ATU", "OBRIG_ULTIMO_SETOR_ATUALIZADO"},
        {"%_DIF", "3_ULT"},
        {"A_", "A0"},
        {"A9", "AA"},
        {"abc", "ABD"},
        {"AB", "AB_"},
        {"ESTEIRA_QTDE", "ESTEIRA1_TEMPO_SETOR"},
        {"ACAO", "AÇAO"},
        {"AÇÃO", "ACB"},
    };
    // Each pair must compare below in one order and above in the other. Symbols such as '%' and
    // '_' sort before digits, digits before letters, and a prefix before its extension, and case
    // is ignored. ACAO sorts before AÇAO, yet AÇÃO sorts before ACB, so accented letters weigh
    // like their base letters and decide only when everything else ties.
    for (const auto& c : ascending) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_LT(TParametrosSistema::CompareKeys(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), 0);
        EXPECT_GT(TParametrosSistema::CompareKeys(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), 0);
    }
    EXPECT_EQ(TParametrosSistema::CompareKeys("Liberar_Pedido", "LIBERAR_PEDIDO"), 0);
}

TEST(ParametrosSistema, AListingLineItCannotReadIsNamed) {
    const struct {
        const char* listing;
        const char* line;
    } cases[] = {
        {"# comentário\nG\tK\tX\t\tfrmA\td\n", "linha 2"},
        {"G\tK\tS\t\tfrmA\n", "linha 1"},
        {"G\tK\tL\t\tfrmA\td\n", "linha 1"},
        {"\nG\tK\tT\t\tfrmA\td\\q\n", "linha 2"},
    };
    // Listing lines are tab-separated: group, key, a kind letter, a fourth column that is empty in
    // these lines, screens, and description. A line that cannot be read must raise an Exception
    // naming it as linha N. N counts every line from 1, comment and blank lines included, so the
    // line after the '#' line is linha 2.
    for (const auto& c : cases) {
        TParametrosSistema catalogo;
        try {
            catalogo.DeclareListing(c.listing);
            ADD_FAILURE() << c.listing;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.line))) << e.message().toStdString();
        }
    }
    TParametrosSistema catalogo;
    // The C literal holds backslash sequences. The stored description gets a carriage return, a
    // line feed, a single backslash and a tab.
    catalogo.DeclareListing("G\tK\tT\t\tfrmA\tuma\\r\\nduas\\\\\\ttab\n");
    EXPECT_EQ(catalogo.At(0).Descricao(), "uma\r\nduas\\\ttab");
}
