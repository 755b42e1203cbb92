#pragma once

namespace Search {

// Registers the search dialogs with the dialog registry and puts their entries
// in the main window's Ferramentas menu; called once by the program's start-up.
void Registrar();

} // namespace Search
