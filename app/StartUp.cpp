#include "app/StartUp.h"

#include "components/TApplication.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/MainForm.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"

#include <exception>

int RunTrelvix(TApplication& application) {
    try {
        application.Initialize();
        application.Title = QStringLiteral("Trelvix v1.0");
        application.CreateForm(WormForm);
        application.CreateForm(NameDialog);
        application.CreateForm(ScoreDialog);
        application.CreateForm(AboutBox);
        application.CreateForm(HelpDialog);
        application.Run();
    } catch (const std::exception& error) {
        // Out of memory included: the error box is the program's only report.
        application.ShowException(error);
    }
    return 0;
}
