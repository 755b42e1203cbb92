/*
 * Tests the Dialogs facade and the URotinas message helpers through TScriptedDialogs, which
 * records every box requested and answers from a queue of expectations. A TScriptedDialogs takes
 * over as the responder while it lives and restores the previous one when destroyed, so each test
 * creates its responder before any box is shown. In the default strict mode, a box that does not
 * match the head of the queue throws EUnexpectedDialog. In lenient mode, each box gets the answer
 * Enter would give. The tests check the caption, icon, buttons and default button of each request,
 * and the value returned to the caller.
 */
#include "core/Dialogs.h"

#include "core/URotinas.h"

#include <functional>
#include <gtest/gtest.h>

TEST(Dialogs, EachBoxHasItsCaptionIconAndButtons) {
    struct Case {
        std::function<void()> show;
        QString caption;
        TMsgIcon icon;
        int buttons;
    };
    const QString text = QStringLiteral("Texto da mensagem");
    // The facade calls and the URotinas helpers must build the same boxes: Alert and
    // MensagemAlerta both give a Warning box captioned "Alerta", and Error and MensagemErro both
    // give "Erro". Dialogs::Warning shares the Warning icon but has the caption "Aviso".
    const Case cases[] = {
        {[&] { Dialogs::Alert(text); }, QStringLiteral("Alerta"), TMsgIcon::Warning, mbOK},
        {[&] { MensagemAlerta(text); }, QStringLiteral("Alerta"), TMsgIcon::Warning, mbOK},
        {[&] { Dialogs::Error(text); }, QStringLiteral("Erro"), TMsgIcon::Error, mbOK},
        {[&] { MensagemErro(text); }, QStringLiteral("Erro"), TMsgIcon::Error, mbOK},
        {[&] { MensagemInformacao(text); }, QStringLiteral("Informação"), TMsgIcon::Information, mbOK},
        {[&] { Dialogs::Warning(text); }, QStringLiteral("Aviso"), TMsgIcon::Warning, mbOK},
        {[&] { Confirmar(text); }, QStringLiteral("Confirmação"), TMsgIcon::Question, mbYes | mbNo},
    };
    for (const Case& c : cases) {
        // A fresh responder for each case keeps Shown and Pending limited to that case's single
        // box.
        TScriptedDialogs dialogs;
        // The scripted answer has to be one of the box's buttons: mbYes for Confirmar's Yes/No
        // box, mbOK for all the others.
        dialogs.ExpectMessage(c.caption, text, c.buttons & mbYes ? mbYes : mbOK);
        c.show();
        ASSERT_EQ(dialogs.Shown().size(), 1) << c.caption.toStdString();
        const TDialogRequest& box = dialogs.Shown().first();
        EXPECT_EQ(box.kind, TDialogKind::Message);
        EXPECT_EQ(box.icon, c.icon) << c.caption.toStdString();
        EXPECT_EQ(box.buttons, c.buttons) << c.caption.toStdString();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST(Dialogs, ConfirmAnswersTrueOnlyForYesAndCarriesTheDefaultButton) {
    TScriptedDialogs dialogs;
    // Expectations are consumed in queue order: the first box is answered mbYes, the second mbNo.
    dialogs.ExpectMessage(QStringLiteral("Confirmação"), QStringLiteral("Excluir?"), mbYes)
        .ExpectMessage(QStringLiteral("Confirmação"), QStringLiteral("Excluir?"), mbNo);
    // The default button only travels in the request; the result depends on the answer alone, so
    // Yes gives true even when mbNo is the default.
    EXPECT_TRUE(Confirmar(QStringLiteral("Excluir?"), mbNo));
    EXPECT_FALSE(Confirmar(QStringLiteral("Excluir?")));
    EXPECT_EQ(dialogs.Shown()[0].defaultButton, mbNo);
    // Without a second argument, Confirmar sends mbYes as the default.
    EXPECT_EQ(dialogs.Shown()[1].defaultButton, mbYes);
}

TEST(Dialogs, StrictResponderFailsOnABoxItDidNotExpect) {
    TScriptedDialogs dialogs;
    EXPECT_THROW(Dialogs::Error(QStringLiteral("surpresa")), EUnexpectedDialog) << "empty queue";

    // One expectation is queued. The three calls below each differ from it in one respect: text,
    // caption, then dialog kind.
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("esperado"));
    EXPECT_THROW(Dialogs::Alert(QStringLiteral("outro texto")), EUnexpectedDialog) << "text differs";
    EXPECT_THROW(Dialogs::Error(QStringLiteral("esperado")), EUnexpectedDialog) << "caption differs";
    EXPECT_THROW(Dialogs::InputQuery(QStringLiteral("Alerta"), QStringLiteral("esperado")), EUnexpectedDialog)
        << "kind differs";
    EXPECT_EQ(dialogs.Pending(), 1) << "a mismatch does not consume the expectation";
    EXPECT_NO_THROW(Dialogs::Alert(QStringLiteral("esperado")));
    // One box with an empty queue, three mismatches and one match give 5 recorded requests.
    EXPECT_EQ(dialogs.Shown().size(), 5) << "every box is recorded, expected or not";
}

TEST(Dialogs, LenientResponderAnswersAsEnterWould) {
    TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient);
    // In lenient mode the answer is the default button, so Confirmar returns true with its usual
    // mbYes default and false when mbNo is passed.
    EXPECT_TRUE(Confirmar(QStringLiteral("Continuar?")));
    EXPECT_FALSE(Confirmar(QStringLiteral("Continuar?"), mbNo));
    EXPECT_EQ(
        Dialogs::MessageBox(QStringLiteral("x"), QStringLiteral("c"), TMsgIcon::None, mbRetry | mbCancel),
        mbCancel)
        << "no default given: the first button in OK, Cancel, Yes, No ... order";
    // A lenient input box returns its initial text unchanged. File choosers return an empty name,
    // the colour chooser returns no value, and OpenUrl reports false.
    EXPECT_EQ(Dialogs::InputQuery(QStringLiteral("Senha"), QStringLiteral("Digite"), QStringLiteral("abc")),
              std::optional<QString>(QStringLiteral("abc")));
    EXPECT_TRUE(Dialogs::OpenFileName(QStringLiteral("Abrir")).isEmpty());
    EXPECT_FALSE(Dialogs::ChooseColor(Qt::red).has_value());
    EXPECT_FALSE(Dialogs::OpenUrl(QStringLiteral("https://example.invalid/")));
    // All seven calls above are recorded even though nothing was queued.
    EXPECT_EQ(dialogs.Shown().size(), 7);
}

TEST(Dialogs, ChoosersAndInputBoxesGiveTheScriptedAnswers) {
    TScriptedDialogs dialogs;
    // An input expectation with std::nullopt makes InputQuery return no value, and an empty file
    // name makes the chooser return an empty string.
    dialogs.ExpectInput(QStringLiteral("Chave"), QStringLiteral("1234"))
        .ExpectInput(QStringLiteral("Chave"), std::nullopt)
        .ExpectFile(TDialogKind::OpenFile, QStringLiteral("/tmp/a.txt"))
        .ExpectFile(TDialogKind::SaveFile, QString());
    EXPECT_EQ(Dialogs::InputQuery(QStringLiteral("Chave"), QStringLiteral("Informe")),
              std::optional<QString>(QStringLiteral("1234")));
    EXPECT_FALSE(Dialogs::InputQuery(QStringLiteral("Chave"), QStringLiteral("Informe")).has_value());
    EXPECT_EQ(Dialogs::OpenFileName(QStringLiteral("Abrir"), QStringLiteral("/tmp"), QStringLiteral("*.txt")),
              QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(Dialogs::SaveFileName(QStringLiteral("Salvar")), QString());
    // Index 2 is the OpenFile request, which is the third box shown; the filter is recorded as
    // passed.
    EXPECT_EQ(dialogs.Shown()[2].filter, QStringLiteral("*.txt"));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(Dialogs, ResponderIsRestoredWhenItGoes) {
    TScriptedDialogs outer;
    {
        // While inner is alive it handles every box. The strict outer responder, with an empty
        // queue, would have thrown on the Alert below.
        TScriptedDialogs inner(TScriptedDialogs::Mode::Lenient);
        Dialogs::Alert(QStringLiteral("inner"));
        EXPECT_EQ(inner.Shown().size(), 1);
    }
    outer.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("outer"));
    Dialogs::Alert(QStringLiteral("outer"));
    EXPECT_EQ(outer.Shown().size(), 1) << "the inner box never reached the outer responder";
}
