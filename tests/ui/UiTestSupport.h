#pragma once

#include "BoardPixels.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

// Answers the windows a test opens, each from inside its own event loop, as a user would: it
// waits until the expected window is the active one with its focus set, runs the answer, and
// then closes the window if the answer did not, even when a check inside the answer failed, so
// a failing test never hangs on an open dialog. An expected window that does not open within
// the time allowed, and a modal dialog that opens unexpected, fail the test and are closed;
// after a failure every modal dialog that still opens while this lives is closed at once.
class DialogAnswers {
public:
    using Answer = std::function<void(QWidget*)>;
    using Match = std::function<bool(QWidget*)>;

    static constexpr int TimeoutMs = 10000;

    // Without answers, no modal dialog may open while this lives.
    DialogAnswers() : ignored_(VisibleWindows()) {
        Live().push_back(this);
        poll_.setInterval(1);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start();
    }

    DialogAnswers(QWidget* window, Answer answer) : DialogAnswers() {
        Then(window, std::move(answer));
    }

    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    ~DialogAnswers() {
        std::erase(Live(), this);
        if (next_ < steps_.size() && !QTest::currentTestFailed()) {
            QTest::qFail(qPrintable(steps_[next_].what + " never opened"), __FILE__, __LINE__);
        }
    }

    // Answers `window` once it opens, after the answers before it.
    DialogAnswers& Then(QWidget* window, Answer answer) {
        return Then(
            Describe(window), [window](QWidget* shown) { return shown == window; },
            std::move(answer));
    }

    // Answers the next window of class `Window` to open, after the answers before it.
    template <class Window>
    DialogAnswers& Then(Answer answer) {
        return Then(
            QString("a %1").arg(Window::staticMetaObject.className()),
            [](QWidget* shown) { return qobject_cast<Window*>(shown) != nullptr; },
            std::move(answer));
    }

    DialogAnswers& Then(const QString& what, Match match, Answer answer) {
        if (steps_.empty()) {
            deadline_.setRemainingTime(TimeoutMs);
        }
        steps_.push_back({what, std::move(match), std::move(answer)});
        return *this;
    }

    int Answered() const { return answered_; }
    bool Done() const { return answered_ == int(steps_.size()); }

private:
    struct Step {
        QString what;
        Match match;
        Answer answer;
    };

    // Every answerer alive: what one of them waits for is not unexpected to another.
    static std::vector<DialogAnswers*>& Live() {
        static std::vector<DialogAnswers*> live;
        return live;
    }

    friend void CloseUnansweredModals();

    bool Expects(QWidget* window) const {
        return next_ < steps_.size() && steps_[next_].match(window);
    }

    static QList<QPointer<QWidget>> VisibleWindows() {
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                windows.append(window);
            }
        }
        return windows;
    }

    static QString Describe(QWidget* window) {
        return window == nullptr
                   ? QString("no window")
                   : QString("the %1 \"%2\"")
                         .arg(window->metaObject()->className(), window->windowTitle());
    }

    // Keys reach a window only once it is the active one with its focus set.
    static bool Ready(QWidget* window) {
        if (!window->isVisible() || !window->isActiveWindow()) {
            return false;
        }
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && (focus == window || window->isAncestorOf(focus))) {
            return true;
        }
        // A window none of whose controls takes the focus is ready once active.
        for (const QWidget* child : window->findChildren<QWidget*>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
                child->isVisibleTo(window)) {
                return false;
            }
        }
        return true;
    }

    bool Ignored(QWidget* window) const {
        if (ignored_.contains(window) || answering_.contains(window)) {
            return true;
        }
        for (const DialogAnswers* other : Live()) {
            if (other != this && other->Expects(window)) {
                return true;
            }
        }
        return false;
    }

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (failed_) {
            if (modal != nullptr && !Ignored(modal)) {
                modal->close();
            }
            return;
        }
        const bool pending = next_ < steps_.size();
        if (!pending && !steps_.empty() && answering_.isEmpty()) {
            poll_.stop(); // every answer given: nothing more to watch
            return;
        }
        if (pending) {
            QWidget* window = modal != nullptr ? modal : QApplication::activeWindow();
            const Step& step = steps_[next_];
            if (window != nullptr && !answering_.contains(window) && step.match(window)) {
                if (Ready(window)) {
                    Run(window, step);
                }
                return;
            }
            if (deadline_.hasExpired()) {
                Fail(QString("%1 did not open within %2 s").arg(step.what).arg(TimeoutMs / 1000),
                     modal);
                return;
            }
        }
        if (modal != nullptr && !Ignored(modal)) {
            Fail(QString("%1 opened unexpected").arg(Describe(modal)), modal);
        }
    }

    void Run(QWidget* window, const Step& step) {
        const Answer answer = step.answer;
        ++next_;
        answering_.append(window);
        QPointer<QWidget> shown(window);
        answer(window);
        answering_.removeOne(window);
        ++answered_;
        if (shown && shown->isVisible()) {
            shown->close();
        }
        deadline_.setRemainingTime(TimeoutMs);
    }

    // Fails the test and closes whatever blocks it; nothing more is answered, but whatever the
    // test goes on to open is closed, so the rest of the test runs to its end.
    void Fail(const QString& message, QWidget* modal) {
        failed_ = true;
        next_ = steps_.size();
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        if (modal != nullptr && !Ignored(modal)) {
            modal->close();
        }
    }

    QList<QPointer<QWidget>> ignored_;
    QList<QWidget*> answering_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int answered_ = 0;
    bool failed_ = false;
    QDeadlineTimer deadline_;
    QTimer poll_;
};

// A modal dialog that stays open with no answerer alive would wait for Qt Test's watchdog:
// it fails the test and is closed. Polled in every event loop from the application's start,
// slowly enough that a test which closes its own dialogs is never raced.
inline void CloseUnansweredModals() {
    static QPointer<QWidget> seen;
    static QDeadlineTimer since;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !DialogAnswers::Live().empty()) {
        seen = nullptr;
        return;
    }
    if (modal != seen) {
        seen = modal;
        since.setRemainingTime(2000);
        return;
    }
    if (since.hasExpired()) {
        QTest::qFail(qPrintable(QString("the %1 \"%2\" stayed open with nobody to answer it")
                                    .arg(modal->metaObject()->className(), modal->windowTitle())),
                     __FILE__, __LINE__);
        modal->close();
        seen = nullptr;
    }
}

inline void StartModalGuard() {
    auto* guard = new QTimer(qApp);
    QObject::connect(guard, &QTimer::timeout, [] { CloseUnansweredModals(); });
    guard->start(100);
}
Q_COREAPP_STARTUP_FUNCTION(StartModalGuard)

// Qt Test's own message handler, to which every message still goes.
inline QtMessageHandler TestLogHandler = nullptr;

// Qt Test can fail a test on a warning but not on a critical message: a critical one is passed
// on as a warning, and a test that expects one ignores it as QtWarningMsg.
inline void PassCriticalAsWarning(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message) {
    TestLogHandler(type == QtCriticalMsg ? QtWarningMsg : type, context, message);
}

// A warning or a critical message from Qt or from us fails the running test function, unless
// the test expects it with QTest::ignoreMessage. Called from each test class's init().
inline void FailOnUnexpectedWarnings() {
    if (TestLogHandler == nullptr) {
        TestLogHandler = qInstallMessageHandler(PassCriticalAsWarning);
    }
    // The offscreen platform says this for every window that is shown: it is no fault of ours.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral(R"(^(?!This plugin does not support propagateSizeHints\(\)$))")));
}

// A fresh temporary directory as the working directory while this lives; the previous one back
// and the directory removed at the end.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory() : entered_(dir_.isValid() && QDir::setCurrent(dir_.path())) {}
    ~ScopedWorkingDirectory() { QDir::setCurrent(previous_); }

    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    bool IsEntered() const { return entered_; }

private:
    const QString previous_ = QDir::currentPath();
    QTemporaryDir dir_;
    const bool entered_;
};

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
