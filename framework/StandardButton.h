#pragma once

#include <QString>

class QWidget;
class TKxButton;

// A button of the maker's screens: named for the tests, its caption, the
// image of its action word from the icon module (when the module exists),
// never the dialog's default button, at least 90 x 28.
TKxButton* NewStandardButton(QWidget* parent, const char* name, const QString& text,
                             const QString& action = {});
