#pragma once

#include <QWidget>

#include <functional>
#include <utility>

// Tells assistive technology something a player needs to hear at once (a meal, a record, a
// pause, the end of a game). It shows nothing: a screen reader presents it as a notification
// that has just appeared, and it keeps the last message as its name. Messages given while one
// event is handled go out together, once it is done, as one message: a reader asks for the
// name after the event has arrived, and would otherwise hear the last of them twice.
class TAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget* parent = nullptr);

    QString Message() const { return message_; }
    // `wanted`, where given, is asked when the message would go out: a message no longer
    // wanted then is dropped.
    void Announce(const QString& message, std::function<bool()> wanted = {});

private:
    void Send();

    QString message_;
    QList<std::pair<QString, std::function<bool()>>> pending_;
};
