#pragma once

// The ticket forms, registered by class name for the caption menu of every
// screen: "TfrmCadRedmine" (Ticket → Criar), "TfrmPesqRedmine" (Ticket →
// Consultar) and "TfrmRedmineInterno" (Criar Tarefa Redmine).
namespace Tickets {
void Registrar();
}
