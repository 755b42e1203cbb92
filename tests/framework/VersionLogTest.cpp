// The version history viewer against the stand-in version service
// (tests/peers/version_service.py), offscreen.
#include "framework/VersionLog.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "framework/DialogRegistry.h"
#include "framework/DmIcones.h"
#include "framework/FLogAtuAplic.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/fixtures/TestPeer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds one entry as the service lists it; an empty empresa marks a version meant for every
// company.
QJsonObject versao(int numero, const QString& data, const QString& descricao, const QString& empresa) {
    return QJsonObject{{"versao", numero}, {"data", data}, {"descricao", descricao}, {"empresa", empresa}};
}

// Types text as the keyboard would, letters with accents too.
void digitar(QWidget* widget, const QString& text) {
    // Each character is sent as a press and a release with Key_unknown and the character as text,
    // so the widget gets only the text and accented letters such as "á" come through unchanged.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Colours as painted, give or take the style's shading.
bool perto(const QColor& a, const QColor& b) {
    // Each channel may differ by up to 24, so a selection colour shaded by the style still
    // matches; 0,128,255 matches 10,140,240 but not 0,128,200.
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
           std::abs(a.blue() - b.blue()) <= 24;
}

// A screen whose caption menu opens the viewer.
class TfrmTeste : public TfMdiChild {
public:
    // The object name is set because the caption-menu tests expect the request to name this screen
    // as the form FRMTESTE.
    TfrmTeste() { setObjectName(QStringLiteral("frmTeste")); }
};

// An installation whose [Servicos] ServicosFabricante is a stand-in version
// service holding the versions of the screen FRMTESTE; the running
// program's release number is r.
class VersionHistory : public ::testing::Test {
protected:
    // Registering the viewer in each test and unregistering it in the destructor keeps the dialog
    // registry from holding the entry across tests.
    VersionHistory() { TfrmLogAtuAplic::Registrar(); }
    ~VersionHistory() override { DialogRegistry::Unregister(QStringLiteral("TfrmLogAtuAplic")); }

    // The service's versions: one for every company newer than the program,
    // one of this company equal to it, one of another company older, one for
    // every company two releases ahead, dated before the second.
    QJsonArray servico() const {
        // With r as the release, the listed order is r+1, r, r-1, r+2; the r-1 entry of the other
        // company is hidden from ANA but shown to ZUROVI.
        return {versao(r + 1, "10/06/2024", "<p>Nova tela das caixas d'água</p>", ""),
                versao(r, "05/03/2024", "<p>Correção do total de pares</p>", "PARVIK"),
                versao(r - 1, "20/01/2024", "<p>Só para a outra empresa</p>", "OUTRA"),
                versao(r + 2, "01/02/2024", "<p>Relatório de volumes</p>", "")};
    }

    // Starts the service (extra: its options) and the installation on it;
    // false when there is no stand-in.
    bool iniciar(const QJsonArray& versoes, const QStringList& extra = {}) {
        // The versions are written under the form key FRMTESTE, to a file in the temporary folder
        // that the service reads through --versions.
        QFile file(dir.filePath(QStringLiteral("versoes.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(QJsonObject{{"FRMTESTE", versoes}}).toJson());
        file.close();
        // The old peer is destroyed before a new one is made, so two services never run at once
        // when a test starts several in a loop.
        peer.reset();
        peer = std::make_unique<TestPeer>(QStringLiteral("version_service.py"),
                                          QStringList{QStringLiteral("--versions"), file.fileName()} + extra);
        // False means no peer could be started; START_SERVICE then skips the test with the peer's
        // reason.
        if (!peer->available())
            return false;
        // The installation is rebuilt on the new peer's url, so each restart also gets a fresh
        // system context.
        instalar(QStringLiteral("ServicosFabricante=%1\n").arg(peer->url()));
        return true;
    }

    void instalar(const QString& servicos, const QString& usuario = QStringLiteral("ANA")) {
        home.reset(); // the old folder gives SORVANE_HOME back before the new one takes it
        home = std::make_unique<SistemaHome>(
            QStringLiteral(
                "[Banco]\nBanco=DevartFireBird\n[CodigoDaEmpresa]\nCodEmpresa=PARVIK\n[Servicos]\n") +
            servicos);
        // Every installation starts with the user ANA; tests that need ZUROVI switch afterwards
        // with SetUsuario.
        GetSistema().SetUsuario(usuario);
    }

    std::unique_ptr<TfrmLogAtuAplic> abrir() {
        // The viewer is owned by owner and opened for program ORU and form FRMTESTE; building it
        // already asks the service, as the single request in the first test shows.
        return std::make_unique<TfrmLogAtuAplic>(&owner, QStringLiteral("ORU"), QStringLiteral("FRMTESTE"));
    }

    // The grid's rows as shown: version, date, company, in the columns' order.
    static QStringList linhas(const TfrmLogAtuAplic& frm) {
        QStringList rows;
        // Cells are read in visual order through logicalIndex, so a moved column changes the row
        // text; trimmed drops the trailing space an empty company cell leaves.
        const QAbstractItemModel* model = frm.dbgLog->model();
        const QHeaderView* titulos = frm.dbgLog->horizontalHeader();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int visual = 0; visual < model->columnCount(); ++visual)
                cells << model->index(row, titulos->logicalIndex(visual)).data().toString();
            rows << cells.join(QLatin1Char(' ')).trimmed();
        }
        return rows;
    }

    // Builds the expected row the same way: linha(7, "05/03/2024") gives "7 05/03/2024" once the
    // space left by the empty company is trimmed.
    QString linha(int numero, const char* data, const char* empresa = "") const {
        return QStringLiteral("%1 %2 %3")
            .arg(numero)
            .arg(QLatin1String(data), QLatin1String(empresa))
            .trimmed();
    }

    // The release is read from the test executable's path, so the service's versions are always
    // set relative to this binary's release.
    const int r = NumeroRelease(QCoreApplication::applicationFilePath());
    QTemporaryDir dir;
    std::unique_ptr<TestPeer> peer;
    std::unique_ptr<SistemaHome> home;
    // The icon module is built before any viewer and kept for the whole test; the screenshot test
    // checks that the buttons' glyphs are not null.
    TdmIcones icones{nullptr};
    QWidget owner;
};

// The macro skips the calling test instead of failing it when iniciar returns false; GTEST_SKIP
// returns from the test body, so it only works directly inside one.
#define START_SERVICE(...)                                                                                   \
    if (!iniciar(__VA_ARGS__))                                                                               \
    GTEST_SKIP() << peer->reason().toStdString()

} // namespace

TEST_F(VersionHistory, PostsProductAndScreenAndShowsTheVersionsOfThisCompanyAndOfEveryCompany) {
    START_SERVICE(servico());
    const auto frm = abrir();

    // Exactly one request is expected, made while the viewer was being constructed.
    const QVector<QJsonObject> requests = peer->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["path"].toString(), "/index.php/aplicativolog/listar");
    EXPECT_EQ(requests[0]["body"].toString(), "programa=ORU&form=FRMTESTE");
    EXPECT_EQ(requests[0]["headers"].toObject()["Content-Type"].toString(),
              "application/x-www-form-urlencoded");
    EXPECT_TRUE(owner.isEnabled()) << "the screen that asked is enabled again";

    EXPECT_EQ(frm->windowTitle(), "Atualização do Aplicativo - Log de Versões");
    EXPECT_EQ(frm->CaminhoTela(), "/Log Alteracoes");
    EXPECT_FALSE(frm->cpbLogSis->isVisibleTo(frm.get()));
    // ANA sees the versions for every company and the one for PARVIK, but not OUTRA's; rows keep
    // the service's order, so r+2 stays last though its date is the earliest.
    EXPECT_EQ(linhas(*frm), (QStringList{linha(r + 1, "10/06/2024"), linha(r, "05/03/2024", "PARVIK"),
                                         linha(r + 2, "01/02/2024")}));
    const QHeaderView* titulos = frm->dbgLog->horizontalHeader();
    QStringList headers;
    for (int visual = 0; visual < titulos->count(); ++visual)
        headers << frm->dbgLog->model()->headerData(titulos->logicalIndex(visual), Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Versão", "Data", "Empresa"}));
    // The Data column, second in view order, is expected to be 88 pixels wide.
    EXPECT_EQ(titulos->sectionSize(titulos->logicalIndex(1)), 88);
    // With no selection made, the notes show the first row's description as plain text, without
    // its HTML paragraph.
    EXPECT_EQ(frm->wbDescricao->toPlainText(), "Nova tela das caixas d'água") << "the first row's notes";

    // Selecting row 1 replaces the notes with that row's description.
    frm->dbgLog->setCurrentIndex(frm->dbgLog->model()->index(1, 0));
    EXPECT_EQ(frm->wbDescricao->toPlainText(), "Correção do total de pares");
}

TEST_F(VersionHistory, TheSupportUserSeesTheVersionsOfEveryCompany) {
    START_SERVICE(servico());
    // The user is changed before the viewer opens, because which companies' versions are listed is
    // decided when it is built.
    GetSistema().SetUsuario(QStringLiteral("ZUROVI"));
    const auto frm = abrir();
    EXPECT_EQ(linhas(*frm), (QStringList{linha(r + 1, "10/06/2024"), linha(r, "05/03/2024", "PARVIK"),
                                         linha(r - 1, "20/01/2024", "OUTRA"), linha(r + 2, "01/02/2024")}));
}

TEST_F(VersionHistory, VersionsNewerThanTheProgramAreRedAndBlueWhenSelected) {
    START_SERVICE(servico());
    GetSistema().SetUsuario(QStringLiteral("ZUROVI"));
    const auto frm = abrir();
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    // The viewport is grabbed once and each row is sampled 2 pixels inside its first cell, away
    // from the grid line.
    const QImage grade = frm->dbgLog->viewport()->grab().toImage();
    const auto fundo = [&](int row) {
        const QRect cell = frm->dbgLog->visualRect(frm->dbgLog->model()->index(row, 0));
        return QColor(grade.pixel(cell.left() + 2, cell.center().y()));
    };
    // Row 0 is both newer than r and current, so the selection colour wins over red; only this
    // colour is compared with tolerance, the others exactly.
    EXPECT_TRUE(perto(fundo(0), QColor(0, 128, 255))) << "newer, selected: " << fundo(0).name().toStdString();
    EXPECT_EQ(fundo(3), QColor(255, 128, 128)) << "newer";
    // Row 1 is release r itself, not newer, so it gets the alternate-row colour instead of red.
    EXPECT_EQ(fundo(1), QColor(215, 255, 255)) << "the program's own release, on an alternate row";
    EXPECT_EQ(fundo(2), frm->dbgLog->palette().color(QPalette::Base)) << "older";
}

TEST_F(VersionHistory, TheFilterFindsNotesWithAnApostropheAndAnEmptyFilterShowsAll) {
    START_SERVICE(servico());
    const auto frm = abrir();
    // The edit receives lowercase text and shows it in capitals, keeping the apostrophe and the
    // accent.
    digitar(frm->edDescAtu, QStringLiteral("d'água"));
    EXPECT_EQ(frm->edDescAtu->text(), "D'ÁGUA");
    frm->btFiltrar->click();
    // Only the r+1 note contains "d'água", so the uppercase filter matches the lowercase note
    // regardless of case and the apostrophe does not break the search.
    EXPECT_EQ(linhas(*frm), QStringList{linha(r + 1, "10/06/2024")});
    EXPECT_EQ(frm->wbDescricao->toPlainText(), "Nova tela das caixas d'água");

    frm->edDescAtu->setText(QStringLiteral("NADA DISSO"));
    frm->btFiltrar->click();
    EXPECT_TRUE(linhas(*frm).isEmpty());
    // With no row left, the notes are cleared instead of keeping the last row's text.
    EXPECT_TRUE(frm->wbDescricao->toPlainText().isEmpty());

    // A filter of only spaces counts as empty and brings back all three rows ANA can see.
    frm->edDescAtu->setText(QStringLiteral("  "));
    frm->btFiltrar->click();
    EXPECT_EQ(linhas(*frm).size(), 3);
}

TEST_F(VersionHistory, ATitleClickSortsAscendingByItsColumn) {
    START_SERVICE(servico());
    const auto frm = abrir();
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    QHeaderView* titulos = frm->dbgLog->horizontalHeader();
    const auto clicar = [&](int visual) {
        // The click lands 5 pixels inside the section's left edge at mid height, so it hits the
        // section and not the resize handle at its border.
        const int x = titulos->sectionViewportPosition(titulos->logicalIndex(visual)) + 5;
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(x, titulos->height() / 2));
    };
    // Clicking the same title twice must keep the ascending order and indicator instead of
    // switching to descending.
    for (int vez = 0; vez < 2; ++vez) { // a second click keeps the order
        clicar(1);
        EXPECT_EQ(linhas(*frm), (QStringList{linha(r + 2, "01/02/2024"), linha(r, "05/03/2024", "PARVIK"),
                                             linha(r + 1, "10/06/2024")}))
            << "by date, not by the date's text";
        EXPECT_EQ(titulos->sortIndicatorSection(), titulos->logicalIndex(1));
        EXPECT_EQ(titulos->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    // By the version column the order becomes r, r+1, r+2.
    clicar(0);
    EXPECT_EQ(linhas(*frm), (QStringList{linha(r, "05/03/2024", "PARVIK"), linha(r + 1, "10/06/2024"),
                                         linha(r + 2, "01/02/2024")}));
}

TEST_F(VersionHistory, NotesLoadNothingAndOnlyWebLinksGoToTheDesktop) {
    // A real local image is written so that finding no resource can only mean the viewer did not
    // load it, not that the file was missing.
    QFile imagem(dir.filePath(QStringLiteral("local.png")));
    imagem.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&imagem, "PNG");
    imagem.close();
    const QUrl local = QUrl::fromLocalFile(imagem.fileName());
    START_SERVICE(QJsonArray{versao(r, "05/03/2024",
                                    QStringLiteral("<p><img src=\"%1\"><img src=\"http://127.0.0.1:9/x.png\">"
                                                   "<a href=\"https://oru.example/notas\">notas</a></p>")
                                        .arg(local.toString()),
                                    "")});
    const auto frm = abrir();
    QTextDocument* doc = frm->wbDescricao->document();
    // Neither the local file nor the remote image ends up among the document's resources.
    EXPECT_TRUE(doc->resource(QTextDocument::ImageResource, local).isNull()) << "no local file";
    EXPECT_TRUE(doc->resource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png")).isNull());
    EXPECT_TRUE(frm->wbDescricao->isReadOnly());

    TScriptedDialogs dialogs;
    // Exactly one OpenUrl is scripted, for the https link; the other three anchors must open
    // nothing.
    dialogs.Expect({TDialogKind::OpenUrl, {}, QStringLiteral("https://oru.example/notas"), {mbOK, {}, {}}});
    for (const char* link :
         {"https://oru.example/notas", "file:///etc/passwd", "javascript:alert(1)", "notas.html"})
        emit frm->wbDescricao->anchorClicked(QUrl(QLatin1String(link)));
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Shown().size(), 1) << "only the web link went to the desktop";
    // The browser's source stays empty, so clicking an anchor never makes it navigate by itself.
    EXPECT_EQ(frm->wbDescricao->source(), QUrl()) << "the browser itself went nowhere";
}

TEST_F(VersionHistory, AnEmptyListGivesAnEmptyGridAndNoNotes) {
    START_SERVICE(QJsonArray{});
    const auto frm = abrir();
    EXPECT_TRUE(linhas(*frm).isEmpty());
    EXPECT_TRUE(frm->wbDescricao->toPlainText().isEmpty());
}

// Through the caption menu, as the user opens it: the error box, and no dialog.
TEST_F(VersionHistory, AFailedListingShowsItsErrorAndOpensNoDialog) {
    // Each case starts a fresh service with its own versions and options, opens the viewer through
    // the caption menu and expects one error box with the given text.
    const struct {
        const char* caso;
        QJsonArray versoes;
        QStringList opcoes;
        QString erro;
    } casos[] = {
        {"success false", servico(), {"--failure", "Formulário não encontrado"}, "Formulário não encontrado"},
        {"a date that is not dd/mm/yyyy",
         {versao(r, "2024-03-05", "", "")},
         {},
         "'2024-03-05' não é uma data válida"},
        {"an HTTP error",
         servico(),
         {"--fault", "500"},
         "Erro na Requisição - Log de Versões\rHTTP/1.1 500 Internal Server Error"},
        {"a reply that is not JSON",
         servico(),
         {"--fault", "bad-body"},
         "Resposta inválida do serviço de versões."},
    };
    // SCOPED_TRACE labels failures with the case; if a service cannot be started, START_SERVICE
    // inside the loop skips the whole test.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        START_SERVICE(c.versoes, c.opcoes);
        // A new screen and dialog script per case keeps boxes from one case from counting in the
        // next.
        TfrmTeste tela;
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage(QStringLiteral("Erro"), c.erro);
        tela.Log1->trigger();
        EXPECT_EQ(dialogs.Pending(), 0);
        // After the error, no viewer is left as a child of the screen.
        EXPECT_TRUE(tela.findChildren<TfrmLogAtuAplic*>().isEmpty());
    }
}

TEST_F(VersionHistory, WithoutAServiceOrWhenItIsGoneTheUserIsTold) {
    // With nothing in [Servicos], ServicosFabricante is unset, which must give the message naming
    // the file, section and key.
    instalar({});
    TfrmTeste tela;
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage(QStringLiteral("Erro"),
                              QStringLiteral("O serviço ServicosFabricante não está configurado: informe o "
                                             "endereço em Parametros.ini, seção [Servicos], chave "
                                             "ServicosFabricante."));
        tela.Log1->trigger();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    QString gone;
    {
        // The peer is started only to learn a url and is destroyed at the end of this block, so
        // the url points at a service that has stopped.
        TestPeer stopped(QStringLiteral("version_service.py"),
                         {QStringLiteral("--versions"), QStringLiteral("x")});
        if (!stopped.available())
            GTEST_SKIP() << stopped.reason().toStdString();
        gone = stopped.url();
    }
    instalar(QStringLiteral("ServicosFabricante=%1\n").arg(gone));
    TScriptedDialogs dialogs;
    // Only the title is fixed, because the text is the network's reason; the test just checks it
    // is not empty.
    dialogs.ExpectMessage(QStringLiteral("Erro"));
    tela.Log1->trigger();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(dialogs.Shown().value(0).text.isEmpty()) << "the network's reason";
}

TEST_F(VersionHistory, TheCaptionMenuOpensTheViewerModallyAndFreesItWhenItCloses) {
    START_SERVICE(servico());
    TfrmTeste tela;
    QPointer<TfrmLogAtuAplic> aberto;
    int linhasVistas = -1;
    // The service is asked before the dialog shows: look until it does.
    QTimer olhar;
    // The timer polls because trigger blocks in the viewer's modal loop; the row count is read
    // from inside that loop and Fechar is clicked to end it.
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        aberto = qobject_cast<TfrmLogAtuAplic*>(QApplication::activeModalWidget());
        if (!aberto)
            return;
        olhar.stop();
        linhasVistas = linhas(*aberto).size();
        aberto->btFechar->click();
    });
    olhar.start(10);
    tela.Log1->trigger();
    EXPECT_EQ(linhasVistas, 3);
    // The QPointer becomes null once the viewer is deleted, showing the caption menu frees it when
    // it closes.
    EXPECT_FALSE(aberto) << "freed when it closed";
    // value(0) gives an empty object when no request arrived, so the check fails instead of
    // indexing out of range.
    EXPECT_EQ(peer->requests().value(0)["body"].toString(), "programa=ORU&form=FRMTESTE");
}

// What the dialog looks like, for the people who read the build folder.
TEST_F(VersionHistory, LeavesAScreenshotInTheBuildFolder) {
    START_SERVICE(servico());
    const auto frm = abrir();
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    EXPECT_FALSE(frm->btFiltrar->Glyph().isNull());
    EXPECT_FALSE(frm->btFechar->Glyph().isNull());
    EXPECT_EQ(frm->lbAviso->text(), "* As versões marcadas em vermelho, não estão valendo para esse sistema. "
                                    "Atualize o Sistema clicando em SISTEMA>ATUALIZAR APLICATIVO.");
    // VERSION_LOG_SCREENSHOT is a path set when building; the test fails if the image cannot be
    // saved there.
    EXPECT_TRUE(frm->grab().save(QStringLiteral(VERSION_LOG_SCREENSHOT)));
}

// The reply's shapes the service must not send, read as errors and never as
// versions; dates whatever the machine's locale.
TEST(VersionLogReply, ReadsDatesDayFirstAndRefusesWhatIsNotTheServicesReply) {
    // The default locale is saved and replaced by a US one while parsing, so the check shows
    // 05/03/2024 is still read day first, as 5 March.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QVector<TVersaoAplic> lidas = VersionLog::LerResposta(
        R"({"success":true,"result":[{"versao":"7","data":"05/03/2024","empresa":null},{"versao":8,"data":"5/3/2024"}]})");
    // The locale is restored before the asserts, because a failing ASSERT returns from the test
    // and would leave it changed for later tests.
    QLocale::setDefault(before);
    ASSERT_EQ(lidas.size(), 2);
    EXPECT_EQ(lidas[0].versao, 7);
    EXPECT_EQ(lidas[0].data, QDate(2024, 3, 5));
    EXPECT_EQ(lidas[1].data, QDate(2024, 3, 5));

    // Each reply must throw with exactly this message: a non-boolean success with a message gives
    // that message; a fractional or too large version, a non-string description, a missing date, a
    // missing result or an entry that is no object gives the generic invalid-reply text; an
    // impossible date is named in the message.
    const struct {
        const char* reply;
        const char* erro;
    } casos[] = {
        {R"({"success":false})", "O serviço de versões não listou as atualizações."},
        {R"({"success":"true","message":"texto","result":[]})", "texto"},
        {R"([1,2])", "Resposta inválida do serviço de versões."},
        {R"({"success":true})", "Resposta inválida do serviço de versões."},
        {R"({"success":true,"result":[3]})", "Resposta inválida do serviço de versões."},
        {R"({"success":true,"result":[{"versao":1.5,"data":"05/03/2024"}]})",
         "Resposta inválida do serviço de versões."},
        {R"({"success":true,"result":[{"versao":1e12,"data":"05/03/2024"}]})",
         "Resposta inválida do serviço de versões."},
        {R"({"success":true,"result":[{"versao":1,"data":"05/03/2024","descricao":[]}]})",
         "Resposta inválida do serviço de versões."},
        {R"({"success":true,"result":[{"versao":1,"data":"31/02/2024"}]})",
         "'31/02/2024' não é uma data válida"},
        {R"({"success":true,"result":[{"versao":1}]})", "Resposta inválida do serviço de versões."},
    };
    for (const auto& c : casos) {
        try {
            VersionLog::LerResposta(c.reply);
            // Reaching this line means the reply was accepted as versions, which fails the case.
            ADD_FAILURE() << c.reply << " was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro)) << c.reply;
        }
    }
}
