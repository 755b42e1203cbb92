/*
 * Builds a preconfigured button: object name, caption, the icon module's image list when an
 * instance exists, the action, no auto-default and a minimum of 90 x 28.
 */
#include "framework/StandardButton.h"

#include "components/uKxButton.h"
#include "framework/DmIcones.h"

TKxButton* NewStandardButton(QWidget* parent, const char* name, const QString& text, const QString& action) {
    auto* button = new TKxButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    if (TdmIcones* icones = TdmIcones::Instance())
        button->SetImageList(icones->imPadrao);
    button->SetAction(action);
    button->setAutoDefault(false);
    button->setMinimumSize(90, 28);
    return button;
}
