#pragma once

#include <QString>
#include <QtGlobal>

// Holds back Qt's messages while the application object is being built. Should Qt find no display
// it can use, one line naming that display replaces them on stderr and the process exits with
// status 1: no error box can be shown without a display, and 0 would report a start that never
// happened. Once the application exists, the messages held back go out as usual.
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

// The line printed when no display could be opened, from the platform's environment.
QString NoDisplayMessage();
