#include "app/StartUp.h"
#include "app/StartUpMessages.h"
#include "components/TApplication.h"

#include <QIcon>

#include <memory>

int main() {
    auto messages = std::make_unique<StartUpMessages>();
    TApplication application;
    messages.reset();
    // Every window of the program shows the game's icon.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvix-16.png"));
    icon.addFile(QStringLiteral(":/icons/trelvix-32.png"));
    TApplication::setWindowIcon(icon);
    return RunTrelvix(application);
}
