#include "components/TApplication.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"

// Stands in for the game's entry point until the main window exists, so that installing and
// packaging can be tried: it shows the About box.
int main() {
    TApplication application;
    application.Initialize();
    application.Title = "Trelvix v1.0";
    application.CreateForm(AboutBox);
    application.CreateForm(HelpDialog);
    QIcon icon;
    icon.addFile(":/icons/trelvix-16.png");
    icon.addFile(":/icons/trelvix-32.png");
    AboutBox->setWindowIcon(icon);
    application.Run();
    return 0;
}
