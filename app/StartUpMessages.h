#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Holds back Qt's messages while the application object is being built. Should Qt initialise no
// platform, one line saying what failed (the display it could not open, or the platform plugin
// it could not load) replaces them on stderr and the process exits with status 1: no error box can
// be shown without a display, and 0 would report a start that never happened. Once the application
// exists, the messages held back go out as usual.
class StartUpMessages {
public:
    StartUpMessages();
    StartUpMessages(const StartUpMessages&) = delete;
    StartUpMessages& operator=(const StartUpMessages&) = delete;
    ~StartUpMessages();

private:
    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous_;
};

// The line printed when no platform could be initialised, from what Qt said before and as it
// gave up: the display that could not be opened where a platform tried one, else the platform
// plugin that could not be loaded.
QString PlatformFailureMessage(const QStringList& messages);
