#pragma once

// The services every program of the installation puts together before the
// system context is first asked for (the window, sorvane-scan, sorvane-tool).
// Registrations are explicit calls: the linker drops static initialisers
// from static libraries.
namespace Assembly {

// The access-server client of the system context (used when
// [ORUSERVER] HOST is set). The window adds its database choice dialog;
// without one the first entry is taken.
void RegisterServices();

} // namespace Assembly
