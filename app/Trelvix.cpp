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
    // Every window of the program shows the game's icon: the desktop theme's where it has one.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvix-16.png"));
    icon.addFile(QStringLiteral(":/icons/trelvix-32.png"));
    TApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("trelvix"), icon));
    return RunTrelvix(application);
}
