/*
 * Captures what Qt logs between a StartUpMessages object's construction and its destruction, by
 * swapping in a message handler. Ordinary messages queue in one file-wide list. The destructor
 * puts the former handler back and replays the list through it in order; a fatal message instead
 * ends the process at once, after the queued texts and the fatal one have been boiled down to a
 * single line on stderr.
 */
#include "app/StartUpMessages.h"

#include <QByteArray>
#include <QStringView>

#include <cstdio>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// At file scope because a Qt message handler is a plain function and gets no object to keep its
// state in.
std::vector<std::pair<QtMsgType, QString>> held;

} // namespace

StartUpMessages::StartUpMessages() : previous_(qInstallMessageHandler(Hold)) {}

StartUpMessages::~StartUpMessages() {
    // Must come before the replay: with Hold still installed, each replayed message would be
    // appended to the list being walked.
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
        // Warnings land here; fatal messages are never queued.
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
    // What Qt said before it tells why.
    QStringList said;
    for (const auto& [heldType, heldMessage] : held) {
        said << heldMessage;
    }
    // The fatal text goes last, after the queued ones, so the search sees the messages in the
    // order Qt gave them.
    std::fprintf(stderr, "%s\n", qUtf8Printable(PlatformFailureMessage(said << message)));
    std::fflush(stderr);
    ::_exit(1);
}

namespace {

// The text between `start` and the next `end` after it in `message`, or an empty text.
QString Between(const QString& message, QStringView start, QStringView end) {
    const qsizetype from = message.indexOf(start);
    if (from < 0) {
        return {};
    }
    const qsizetype begin = from + start.size();
    // Searching from `begin` skips the quote that ends `start`: platform plugin "xcb" gives xcb.
    const qsizetype to = message.indexOf(end, begin);
    return to < 0 ? QString() : message.mid(begin, to - begin);
}

QString NoDisplayMessage(const char* variable) {
    const QString display = qEnvironmentVariable(variable);
    if (display.isEmpty()) {
        return QStringLiteral("trelvix: cannot open a display: %1 is not set")
            .arg(QLatin1String(variable));
    }
    return QStringLiteral("trelvix: cannot open display \"%1\"").arg(display);
}

} // namespace

QString PlatformFailureMessage(const QStringList& messages) {
    // Only a platform that tried a display and failed blames the display.
    for (const QString& message : messages) {
        if (message.contains(u"could not connect to display")) {
            return NoDisplayMessage("DISPLAY");
        }
        if (message.contains(u"wl_display")) {
            return NoDisplayMessage("WAYLAND_DISPLAY");
        }
    }
    QString plugin;
    QString available;
    // Each part keeps its first non-empty match, so the plugin's name and the list may come from
    // different messages.
    for (const QString& message : messages) {
        if (plugin.isEmpty()) {
            plugin = Between(message, u"platform plugin \"", u"\"");
        }
        if (available.isEmpty()) {
            available = Between(message, u"Available platform plugins are: ", u".");
        }
    }
    QString line =
        plugin.isEmpty()
            ? QStringLiteral("trelvix: no Qt platform plugin could be loaded")
            : QStringLiteral("trelvix: cannot load the Qt platform plugin \"%1\"").arg(plugin);
    if (!available.isEmpty()) {
        line += QStringLiteral(" (there are: %1)").arg(available);
    }
    return line;
}
