#include "app/StartUp.h"
#include "components/TApplication.h"

#include <QIcon>

int main() {
    TApplication application;
    // Every window of the program shows the game's icon.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvix-16.png"));
    icon.addFile(QStringLiteral(":/icons/trelvix-32.png"));
    TApplication::setWindowIcon(icon);
    return RunTrelvix(application);
}
