#include "app/StartUp.h"
#include "app/StartUpMessages.h"
#include "components/TApplication.h"

#include <QIcon>

#include <memory>

int main() {
    auto messages = std::make_unique<StartUpMessages>();
    TApplication application;
    messages.reset();
    // Desktop shells match the window to its desktop entry, and so to its icon, by this name.
    TApplication::setDesktopFileName(QStringLiteral(TRELVIX_APP_ID));
    // Every window of the program shows the game's icon, the same pictures that the package
    // installs in the icon theme. Looking the theme up instead would read its index and search
    // its folders at every start, several milliseconds, for the same picture.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvix-16.png"));
    icon.addFile(QStringLiteral(":/icons/trelvix-32.png"));
    TApplication::setWindowIcon(icon);
    return RunTrelvix(application);
}
