#pragma once

#include <QString>

class QWidget;

namespace Mail {

// Opens the e-mail screen as a hidden form with the exported report attached
// (subject "Enviar Relatório", body "Relatório em Anexo...") and shows it modally.
void EnviarRelatorioPorEmail(QWidget* owner, const QString& pdfPath);

} // namespace Mail
