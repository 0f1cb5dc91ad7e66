#include "app/StartUpMessages.h"

#include <QByteArray>

#include <cstdio>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::pair<QtMsgType, QString>> held;

} // namespace

StartUpMessages::StartUpMessages() : previous_(qInstallMessageHandler(Hold)) {}

StartUpMessages::~StartUpMessages() {
    qInstallMessageHandler(previous_);
    for (const auto& [type, message] : held) {
        const QMessageLogger logger;
        switch (type) {
        case QtDebugMsg:
            logger.debug("%s", qUtf8Printable(message));
            break;
        case QtInfoMsg:
            logger.info("%s", qUtf8Printable(message));
            break;
        case QtCriticalMsg:
            logger.critical("%s", qUtf8Printable(message));
            break;
        default:
            logger.warning("%s", qUtf8Printable(message));
            break;
        }
    }
    held.clear();
}

void StartUpMessages::Hold(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        held.emplace_back(type, message);
        return;
    }
    // The only fatal message while the application is built: no platform could be initialised.
    std::fprintf(stderr, "%s\n", qUtf8Printable(NoDisplayMessage()));
    std::fflush(stderr);
    ::_exit(1);
}

QString NoDisplayMessage() {
    const bool wayland = qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"wayland");
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const QString display = qEnvironmentVariable(variable);
    if (display.isEmpty()) {
        return QStringLiteral("trelvix: cannot open a display: %1 is not set")
            .arg(QLatin1String(variable));
    }
    return QStringLiteral("trelvix: cannot open display \"%1\"").arg(display);
}
