#pragma once

#include "core/Dialogs.h"

#include <QStringList>
#include <QVector>
#include <exception>

// Why a program without a window could not start, for standard error: the
// boxes its start-up showed, by caption and text, then the error that
// stopped it and what lay beneath (the database's own message, the file
// looked at). The window shows the same boxes; this is their text for
// sorvane-scan and the other programs that run without one.
namespace StartupReport {

// The texts of an error raised by the start-up: its message and, for a
// system error, its cause.
QStringList Causes(const std::exception& error);

// One line per box ("caption: text") and per cause a box does not already
// say; every line starts with "program: ", a text's further lines are
// indented. Ends with a line break.
QString Text(const QString& program, const QVector<TDialogRequest>& boxes, const QStringList& causes);

} // namespace StartupReport
