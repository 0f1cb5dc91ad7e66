#include "components/TDialogForm.h"

#include "components/Accessibility.h"
#include "components/DesignFonts.h"
#include "components/TBitBtn.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

TDialogForm::TDialogForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    UseAccessibleComponents();
}

void TDialogForm::FinishForm() {
    ApplyDesignFonts(this);
    setFixedSize(size());
}

void TDialogForm::showEvent(QShowEvent* event) {
    AutoSizeLabels(this);
    QDialog::showEvent(event);
}

int TDialogForm::ShowModal() {
    CentreOnScreen(this);
    return exec();
}

void TDialogForm::reject() {
    done(mrCancel);
}

TBitBtn* TDialogForm::FindButton(bool wanted(const TBitBtn&)) const {
    for (TBitBtn* button : findChildren<TBitBtn*>()) {
        if (button->isVisible() && wanted(*button)) {
            return button;
        }
    }
    return nullptr;
}

void TDialogForm::keyPressEvent(QKeyEvent* event) {
    // QDialog itself presses the focused or the enabled default button on Enter, but would
    // reject on Escape: here Escape presses an enabled Cancel button and otherwise does nothing.
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (TBitBtn* cancel =
            FindButton([](const TBitBtn& b) { return b.Cancel() && b.isEnabled(); })) {
        cancel->click();
    }
}

namespace {

// Centres a window once more when it is first activated: before its first show a window manager
// has not framed it, so it was placed as if it had no frame. One filter serves every window, and
// installing it twice on one window leaves it there once.
class CentreWhenFramed : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            auto* window = static_cast<QWidget*>(watched);
            if (window->frameGeometry().size() != window->size()) {
                CentreOnScreen(window);
            }
        }
        return false;
    }
};

} // namespace

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // A window that was never shown has not been laid out: its menu bar is not in its size yet.
    if (QLayout* layout = window->layout()) {
        layout->activate();
    }
    const QRect available = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    window->move(available.x() + (available.width() - frame.width()) / 2,
                 available.y() + (available.height() - frame.height()) / 2);
    if (frame == window->size()) {
        static CentreWhenFramed centreWhenFramed;
        window->installEventFilter(&centreWhenFramed);
    }
}
