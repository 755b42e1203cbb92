#pragma once

#include "app/tool/ToolCommand.h"

// The command tables of sorvane-tool, one per feature; sorvane-tool.cpp
// lists them in the order the usage shows them.
QVector<TToolCommand> AccessCommands();  // databases, version-log
QVector<TToolCommand> SalesCommands();   // order-totals
QVector<TToolCommand> ParamCommands();   // params
QVector<TToolCommand> SearchCommands();  // search
QVector<TToolCommand> JournalCommands(); // journal
QVector<TToolCommand> MakerCommands();   // api, registry-update
QVector<TToolCommand> MailCommands();    // mail send
QVector<TToolCommand> TaxCodeCommands(); // tipi update
QVector<TToolCommand> TrackerCommands(); // ticket
QVector<TToolCommand> ReportCommands();  // report render
