#include "components/MenuKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace {

bool IsAltAlone(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Alt || event.key() == Qt::Key_Meta) &&
           (event.modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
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
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !playing_()) {
            return false;
        }
        if (watched == menuBar_) {
            // The menu bar kept the keyboard from before the game began (Alt, then F2): leaving
            // it ends its keyboard mode, and the key goes to the game instead.
            if (type == QEvent::KeyPress) {
                menuBar_->clearFocus();
                QCoreApplication::sendEvent(menuBar_->window(), event);
                return true;
            }
            return false;
        }
        return type == QEvent::ShortcutOverride && IsAltAlone(*static_cast<QKeyEvent*>(event));
    }

private:
    QMenuBar* menuBar_;
    std::function<bool()> playing_;
};

} // namespace

void KeepKeysWithGameWhile(QMenuBar* menuBar, std::function<bool()> playing) {
    new KeyGate(menuBar, std::move(playing));
}
