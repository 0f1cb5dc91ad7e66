#include "components/MenuKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace {

bool IsAltAlone(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Alt || event.key() == Qt::Key_Meta) &&
           (event.modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

bool IsKeyEvent(QEvent::Type type) {
    return type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
           type == QEvent::KeyRelease;
}

// Watches the window and the menu bar. The menu bar arms its Alt navigation from the window's
// ShortcutOverride of a lone Alt; this filter, installed after the menu bar's own, sees that
// event first and swallows it during play.
class KeyGate : public QObject {
public:
    KeyGate(QMenuBar* menuBar, std::function<bool()> playing)
        : QObject(menuBar), menuBar_(menuBar), playing_(std::move(playing)) {
        menuBar->window()->installEventFilter(this);
        menuBar->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!IsKeyEvent(type) || leaving_ || !playing_()) {
            return false;
        }
        if (watched == menuBar_) {
            // The menu bar kept the keyboard from before the game began (Alt, then F2).
            LeaveKeyboardMode();
            if (type == QEvent::KeyPress) {
                QCoreApplication::sendEvent(menuBar_->window(), event);
                return true;
            }
            return false;
        }
        return type == QEvent::ShortcutOverride && IsAltAlone(*static_cast<QKeyEvent*>(event));
    }

private:
    // Escape is the menu bar's own way out, and says nothing to a screen reader. Taking its
    // focus instead would: Qt tells assistive technology that a widget losing the focus has it,
    // and Orca reads out "menu bar" on the first arrow of the game.
    void LeaveKeyboardMode() {
        if (menuBar_->activeAction() == nullptr) {
            return;
        }
        leaving_ = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menuBar_, &escape);
        leaving_ = false;
    }

    QMenuBar* menuBar_;
    std::function<bool()> playing_;
    bool leaving_ = false;
};

} // namespace

void KeepKeysWithGameWhile(QMenuBar* menuBar, std::function<bool()> playing) {
    new KeyGate(menuBar, std::move(playing));
}
