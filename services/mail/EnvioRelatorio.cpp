#include "services/mail/EnvioRelatorio.h"

#include "components/uKxEdit.h"
#include "services/mail/FEnviarEmailPadrao.h"

#include <QTextEdit>
#include <memory>

namespace Mail {

void EnviarRelatorioPorEmail(QWidget* owner, const QString& pdfPath) {
    // A plain dialog, never an MDI child: the report's owner waits for it.
    std::unique_ptr<TfrmEnviarEmailPadrao> frm(new TfrmEnviarEmailPadrao(owner));
    frm->edAssunto->setText(QStringLiteral("Enviar Relatório"));
    frm->edMensagem->setPlainText(QStringLiteral("Relatório em Anexo..."));
    frm->edAnexo->setText(pdfPath);
    frm->ShowModal();
}

} // namespace Mail
