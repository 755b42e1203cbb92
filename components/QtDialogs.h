#pragma once

#include "core/Dialogs.h"

// The production responder of the Dialogs service: real Qt boxes and
// choosers, modal to the active window. The program installs it at start-up
// when there is a window system to show them on.
class TQtDialogs : public TDialogResponder {
public:
    TDialogAnswer Answer(const TDialogRequest& request) override;

private:
    static TDialogAnswer message(const TDialogRequest& request);
    static TDialogAnswer input(const TDialogRequest& request);
    static TDialogAnswer file(const TDialogRequest& request);
    static TDialogAnswer color(const TDialogRequest& request);
    static TDialogAnswer openUrl(const TDialogRequest& request);
};

// The ERP writes line breaks as carriage returns; Qt's boxes break lines on
// line feeds.
QString DisplayText(QString text);
