#pragma once

#include <QString>
#include <QVector>

class TParametro;

// A parameter another user changed after the screen loaded it, while the
// screen's user edited it too.
struct TParamConflito {
    QString grupo;
    QString chave;
    QString carregado; // as the screen loaded it
    QString atual;     // as PARAM holds it now
    QString editado;   // as the screen's user left it
};

// Saves the parameters of a screen-parameters dialog, in their order, in
// one transaction of the main connection: either all of it is written, with
// its change-log rows, or nothing.
// - Each PARAM row is read again first. An edited parameter whose row moved
//   since it was loaded is a conflict: nothing is written and the conflicts
//   come back, unless sobrescrever says the user chose to write over them.
// - An unedited parameter whose row moved (another user, or an earlier
//   parameter of this save with the same group and key) is left alone;
//   otherwise it is written as it is, so its row exists afterwards.
// - A change-log row goes with every write that changes the stored value,
//   from the value it replaces; a password's values are logged masked.
// Returns the conflicts found (written over when sobrescrever). Database
// errors pass to the caller after the rollback.
QVector<TParamConflito> GravarParametros(const QVector<TParametro*>& parametros, bool sobrescrever = false);
