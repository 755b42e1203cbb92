// The screen-parameters dialog on a real database, offscreen.
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "framework/DialogRegistry.h"
#include "framework/DmIcones.h"
#include "framework/FParametrosFormulario.h"
#include "tests/fixtures/SistemaHome.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

// Readable failures: texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The station screen used by most tests. Tela() reports it upper-cased.
const QString kEstacao = QStringLiteral("frmAtuEtiqCxCol");

class ParametrosFormulario : public SistemaOnDatabaseTest {
protected:
    // This user name appears in the USUARIO_LG column of the log rows that Gravar writes.
    ParametrosFormulario() { s.SetUsuario(QStringLiteral("ZUROVI")); }

    TdmIcones icones{nullptr}; // the buttons' images

    // The dialog has no parent, so the unique_ptr owns it. The constructor loads the cards from
    // PARAM and can throw, as the test AValueThatCannotBeReadStopsTheOpening shows.
    std::unique_ptr<TfrmParametrosFormulario> abrir(const QString& tela = kEstacao) {
        return std::make_unique<TfrmParametrosFormulario>(nullptr, tela);
    }

    // The cards as the user sees them, top to bottom: "KEY" (or
    // "GROUP/KEY" for FILIAL_ESTOQUE), only the visible ones.
    static QStringList vistos(TfrmParametrosFormulario& frm) {
        // Activating the layout updates the cards' positions even when the dialog was never shown,
        // so sorting by y() gives the order on screen.
        frm.pnParametros->layout()->activate();
        QVector<TParamItem*> itens = frm.Itens();
        std::sort(itens.begin(), itens.end(), [](TParamItem* a, TParamItem* b) { return a->y() < b->y(); });
        QStringList out;
        for (TParamItem* item : itens)
            if (!item->isHidden())
                out << (item->Parametro().Chave() == QLatin1String("FILIAL_ESTOQUE")
                            ? item->Parametro().Grupo() + '/' + item->Parametro().Chave()
                            : item->Parametro().Chave());
        return out;
    }

    // When no card matches, this records a non-fatal failure and returns nullptr, so tests check
    // the result with ASSERT_TRUE before using it where that matters.
    static TParamItem* item(TfrmParametrosFormulario& frm, const QString& group, const QString& key) {
        for (TParamItem* i : frm.Itens())
            if (i->Parametro().Grupo() == group && i->Parametro().Chave() == key)
                return i;
        ADD_FAILURE() << "no card " << key.toStdString();
        return nullptr;
    }

    QString valor(const QString& group, const QString& key) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(QStringLiteral("select coalesce(VALOR_PA, '<null>') from PARAM where GRUPO_PA = :G and "
                                "PARAM_PA = :P"));
        q.ParamByName(QStringLiteral("G")).setAsString(group);
        q.ParamByName(QStringLiteral("P")).setAsString(key);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }

    // Reads the first column of the first row as an integer. It is meant for count(*) queries.
    int contar(const QString& sql) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    int linhasParam() { return contar(QStringLiteral("select count(*) from PARAM")); }
    int linhasLog() { return contar(QStringLiteral("select count(*) from LOG_ALTERACOES")); }

    TScriptedDialogs dialogs;
};

// The 21 cards of the station screen. FILIAL_ESTOQUE appears once for each of two groups, and the
// group prefix tells the two apart.
const QStringList kOrdemEstacao = {"ALERTA_SONORO",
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

} // namespace

TEST_F(ParametrosFormulario, ShowsTheStationsCardsInKeyOrderAndLeavesAScreenshot) {
    // Only three parameters get stored values. The other cards of the screen start with no PARAM
    // row.
    exec(QStringLiteral(
        "insert into PARAM values ('ATU_CAIXA_COLETIVA', 'NAO_BAIXAR_ETIQ_GER_N_DIAS', '30')"));
    exec(QStringLiteral("insert into PARAM values ('ATU_CAIXA_COLETIVA', 'ALERTA_SONORO', 'S')"));
    exec(QStringLiteral(
        "insert into PARAM values ('ATU_CAIXA_COLETIVA', 'ATU_ESTOQUE_FILIAL_PED_VENDA', 'N')"));
    // The name is given in lower case to show that Tela() reports it upper-cased.
    const auto frm = abrir(QStringLiteral("frmatuetiqcxcol"));
    EXPECT_EQ(frm->Tela(), "FRMATUETIQCXCOL");
    EXPECT_EQ(frm->CaminhoTela(), "/Parametros");
    EXPECT_EQ(frm->windowTitle(), "Parametros do Fomulário");
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    EXPECT_EQ(frm->size(), QSize(741, 446));
    EXPECT_EQ(frm->pnBotoes->height(), 41);
    EXPECT_EQ(frm->pnParametros->palette().color(QPalette::Window), QColor(255, 255, 223));
    EXPECT_EQ(frm->cbTipoPesq->currentText(), "Nome / Descrição Parâmetro");
    EXPECT_EQ(frm->cbTipoPesq->count(), 3);
    EXPECT_EQ(QApplication::focusWidget(), frm->scParametros);
    EXPECT_EQ(vistos(*frm), kOrdemEstacao);

    TParamItem* chave = item(*frm, "ATU_CAIXA_COLETIVA", "ALERTA_SONORO");
    ASSERT_TRUE(chave);
    EXPECT_EQ(chave->height(), 85);
    // ALERTA_SONORO is first in kOrdemEstacao, so its card sits at y 0.
    EXPECT_EQ(chave->y(), 0) << "the first key at the top";
    EXPECT_EQ(chave->lbParametro->pos(), QPoint(10, 5));
    EXPECT_EQ(chave->lbParametro->font().pointSize(), 16);
    EXPECT_TRUE(chave->lbParametro->font().bold());
    EXPECT_EQ(chave->lbParametro->toolTip(), "Grupo: ATU_CAIXA_COLETIVA");
    EXPECT_EQ(chave->lbDescricao->geometry(), QRect(10, 30, 470, 50));
    EXPECT_TRUE(chave->lbDescricao->wordWrap());
    ASSERT_TRUE(chave->cbValor);
    // A list-type parameter gets a combo and no edit. A free-text parameter such as
    // NAO_BAIXAR_ETIQ_GER_N_DIAS gets an edit instead.
    EXPECT_FALSE(chave->edValor);
    EXPECT_EQ(chave->cbValor->geometry().topLeft(), QPoint(500, 12));
    EXPECT_EQ(chave->cbValor->width(), 200);
    EXPECT_FALSE(chave->cbValor->isEditable());
    EXPECT_EQ(chave->cbValor->count(), 2);

    TParamItem* texto = item(*frm, "ATU_CAIXA_COLETIVA", "NAO_BAIXAR_ETIQ_GER_N_DIAS");
    ASSERT_TRUE(texto && texto->edValor);
    EXPECT_EQ(texto->edValor->text(), "30");
    EXPECT_EQ(texto->edValor->font().pointSize(), 16);
    EXPECT_FALSE(frm->btnGravar->Glyph().isNull());
    EXPECT_TRUE(frm->grab().save(QStringLiteral(PARAMS_SCREENSHOT)));
}

TEST_F(ParametrosFormulario, AListSelectsTheLastOptionEqualWithoutCaseAndSavesUneditedValuesAsTheyAre) {
    // 's' matches the option "S" when case is ignored. 'X' matches no option, so its index is -1,
    // as is LIBERAR_PEDIDO's, which has no row.
    exec(QStringLiteral("insert into PARAM values ('ATU_CAIXA_COLETIVA', 'ALERTA_SONORO', 's')"));
    exec(QStringLiteral("insert into PARAM values ('ATU_CAIXA_COLETIVA', 'TOTAL_POR_ESTEIRA', 'X')"));
    const int antes = linhasParam();
    const auto frm = abrir();
    EXPECT_EQ(item(*frm, "ATU_CAIXA_COLETIVA", "ALERTA_SONORO")->cbValor->currentText(), "S");
    EXPECT_EQ(item(*frm, "ATU_CAIXA_COLETIVA", "TOTAL_POR_ESTEIRA")->cbValor->currentIndex(), -1);
    EXPECT_EQ(item(*frm, "ATU_CAIXA_COLETIVA", "LIBERAR_PEDIDO")->cbValor->currentIndex(), -1);

    frm->btnGravar->click();
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    // Gravar writes unedited values back exactly as they were stored: 's' stays lower-case, and
    // the missing LIBERAR_PEDIDO is written as an empty string.
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "ALERTA_SONORO"), "s");
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "TOTAL_POR_ESTEIRA"), "X");
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "LIBERAR_PEDIDO"), "");
    // 21 cards minus the 2 that already had rows gives 19 new rows. Nothing was edited, so no log
    // row is written.
    EXPECT_EQ(linhasParam(), antes + 21 - 2) << "a row for every card";
    EXPECT_EQ(linhasLog(), 0);
}

TEST_F(ParametrosFormulario, GravarWritesTheEditsWithTheirLogRowsAndFecharNothing) {
    {
        const auto frm = abrir();
        item(*frm, "ATU_CAIXA_COLETIVA", "ALERTA_SONORO")->cbValor->setCurrentIndex(1);
        item(*frm, "PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE")->edValor->setText("7");
        frm->btnFechar->click();
        EXPECT_EQ(frm->result(), QDialog::Rejected);
    }
    // Fechar rejects the dialog and writes nothing, even though both cards were edited.
    EXPECT_EQ(linhasParam(), 0);
    const auto frm = abrir();
    item(*frm, "ATU_CAIXA_COLETIVA", "ALERTA_SONORO")->cbValor->setCurrentIndex(1);
    QTest::keyClicks(item(*frm, "PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE")->edValor, "7");
    frm->btnGravar->click();
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "ALERTA_SONORO"), "N");
    EXPECT_EQ(valor("PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE"), "7");
    // The other group's FILIAL_ESTOQUE card was not edited and is written as an empty string.
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE"), "");
    // One log row for each edited card. A card that had no row logs an empty previous value.
    EXPECT_EQ(linhasLog(), 2);
    EXPECT_EQ(contar("select count(*) from LOG_ALTERACOES where CHAVE_LG = 'PRODUCAO_ESTOQUE' and ARQ_LG = "
                     "'PARAM' and CAMPO_LG = 'FILIAL_ESTOQUE' and VRANT_LG = '' and VRATU_LG = '7' and "
                     "USUARIO_LG = 'ZUROVI'"),
              1);
}

TEST_F(ParametrosFormulario, SearchingFiltersByKindAndSearchingAgainReloadsFromParam) {
    const auto frm = abrir();
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    // Index 1 matches the search text against keys, and index 2, used further down, matches it
    // against descriptions.
    frm->cbTipoPesq->setCurrentIndex(1);
    frm->edPesq->setFocus();
    QTest::keyClicks(frm->edPesq, "estoque");
    // The search edit upper-cases what is typed.
    EXPECT_EQ(frm->edPesq->text(), "ESTOQUE");
    frm->btPesquisar->click();
    EXPECT_TRUE(frm->Filtrado());
    // GERAR_SAIDA_EST_ITEM_RESERVADO has "EST" in its key, not "ESTOQUE"
    EXPECT_EQ(vistos(*frm),
              (QStringList{"ATU_ESTOQUE_FILIAL_PED_VENDA", "ATUALIZAR_ESTOQUE",
                           "ATU_CAIXA_COLETIVA/FILIAL_ESTOQUE", "PRODUCAO_ESTOQUE/FILIAL_ESTOQUE"}));

    item(*frm, "PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE")->edValor->setText("editado");
    // This row is stored behind the dialog's back. Searching again reloads every card from PARAM,
    // so the card shows "3" and the unsaved "editado" is lost.
    exec(QStringLiteral("insert into PARAM values ('PRODUCAO_ESTOQUE', 'FILIAL_ESTOQUE', '3')"));
    frm->cbTipoPesq->setCurrentIndex(2);
    frm->edPesq->setText("SONORO");
    // Enter in the search edit runs the search, not the default button, so the dialog's result
    // stays 0.
    QTest::keyClick(frm->edPesq, Qt::Key_Return);
    EXPECT_EQ(vistos(*frm), (QStringList{"ALERTA_SONORO"})) << "the description holds \"Alerta Sonoro\"";
    EXPECT_EQ(item(*frm, "PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE")->edValor->text(), "3")
        << "the edit not saved is dropped";
    EXPECT_EQ(frm->result(), 0) << "Enter in the search text only searches";

    frm->edPesq->clear();
    frm->btPesquisar->click();
    // An empty search clears the filter and shows all 21 cards again.
    EXPECT_FALSE(frm->Filtrado());
    EXPECT_EQ(vistos(*frm), kOrdemEstacao);
    EXPECT_EQ(frm->Itens().size(), 21);
}

TEST_F(ParametrosFormulario, DoubleClickingAKeyCopiesASentenceAboutIt) {
    const auto frm = abrir();
    TParamItem* card = item(*frm, "ATU_CAIXA_COLETIVA", "ATU_ITEM_PED_FATURADO");
    // A double click copies a sentence built from the group, the key and the description, and
    // turns the key label blue.
    QTest::mouseDClick(card->lbParametro, Qt::LeftButton);
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        "Parâmetro Grupo: ATU_CAIXA_COLETIVA Param: ATU_ITEM_PED_FATURADO que Define se irá atualizar Item "
        "de Pedido Faturado.");
    EXPECT_EQ(card->lbParametro->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(ParametrosFormulario, AValueAnotherUserChangedIsNotWrittenOverWithoutAsking) {
    exec(QStringLiteral("insert into PARAM values ('ATU_CAIXA_COLETIVA', 'FILIAL_ESTOQUE', '1')"));
    const auto frm = abrir();
    item(*frm, "ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE")->edValor->setText("2");
    item(*frm, "ATU_CAIXA_COLETIVA", "ALERTA_SONORO")->cbValor->setCurrentIndex(0);
    // The stored value changes from 1 to 5 after the dialog loaded it, as if another user had
    // saved in between.
    exec(QStringLiteral("update PARAM set VALOR_PA = '5' where PARAM_PA = 'FILIAL_ESTOQUE'"));

    // Answering No keeps the dialog open and writes nothing at all, not even the unrelated
    // ALERTA_SONORO edit.
    dialogs.ExpectMessage(QStringLiteral("Confirmação"), {}, mbNo);
    frm->btnGravar->click();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(dialogs.Shown().value(0).text.contains(
        QStringLiteral("Grupo: ATU_CAIXA_COLETIVA Param: FILIAL_ESTOQUE - valor atual: \"5\"")));
    EXPECT_EQ(frm->result(), 0) << "stays open";
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE"), "5");
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "ALERTA_SONORO"), "<none>");
    EXPECT_EQ(linhasLog(), 0);

    // Answering Yes overwrites the value, and the log row records the move from 5 to 2.
    dialogs.ExpectMessage(QStringLiteral("Confirmação"), {}, mbYes);
    frm->btnGravar->click();
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE"), "2");
    EXPECT_EQ(valor("ATU_CAIXA_COLETIVA", "ALERTA_SONORO"), "S");
    EXPECT_EQ(
        contar("select count(*) from LOG_ALTERACOES where CAMPO_LG = 'FILIAL_ESTOQUE' and VRANT_LG = '5' "
               "and VRATU_LG = '2'"),
        1);
}

TEST_F(ParametrosFormulario, AScreenWithoutParametersOpensEmptyAndGravarWritesNothing) {
    // This screen has no parameters, so the dialog opens with no cards.
    const auto frm = abrir(QStringLiteral("frmSemParametros"));
    EXPECT_TRUE(frm->Itens().isEmpty());
    frm->btnGravar->click();
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_EQ(linhasParam(), 0);
}

TEST_F(ParametrosFormulario, AValueThatCannotBeReadStopsTheOpening) {
    exec(QStringLiteral("insert into PARAM values ('ATU_CAIXA_COLETIVA', 'TOTAL_POR_ESTEIRA', 'S')"));
    // Makes reading TOTAL_POR_ESTEIRA's value fail on this connection.
    MakeParamKeyFail(db.erp.connection(), QStringLiteral("TOTAL_POR_ESTEIRA"));
    dialogs.ExpectMessage(
        QStringLiteral("Erro"),
        QStringLiteral("Erro ao abrir a tabela PARAM\rVerifique a Conexão com o Banco de Dados."));
    // The error message is shown first, and then EDatabaseError leaves the constructor, so no
    // dialog is returned.
    EXPECT_THROW(abrir(), EDatabaseError);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(ParametrosFormulario, TheCaptionMenuOpensItForTheScreenAndFreesIt) {
    // Registering lets the screen's menu entry find the dialog by class name. It is unregistered
    // afterwards so other tests don't see it.
    TfrmParametrosFormulario::Registrar();
    TfMdiChild tela;
    tela.setObjectName(kEstacao);
    QPointer<TfrmParametrosFormulario> aberto;
    QStringList vistosAbertos;
    // This queued call runs inside the modal loop that trigger() starts. It reads the visible
    // cards and then closes the dialog.
    QTimer::singleShot(0, [&] {
        aberto = qobject_cast<TfrmParametrosFormulario*>(QApplication::activeModalWidget());
        if (!aberto)
            return;
        vistosAbertos = vistos(*aberto);
        aberto->btnFechar->click();
    });
    tela.mmParametro->trigger();
    DialogRegistry::Unregister(QStringLiteral("TfrmParametrosFormulario"));
    EXPECT_EQ(vistosAbertos, kOrdemEstacao);
    // The QPointer is null because the dialog was deleted after it closed.
    EXPECT_FALSE(aberto) << "freed when it closed";
}
