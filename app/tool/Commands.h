#pragma once

#include "app/tool/ToolCommand.h"

// The command tables of sorvane-tool, one per feature; sorvane-tool.cpp
// lists them in the order the usage shows them.
QVector<TToolCommand> AccessCommands(); // databases, version-log
