#include "components/TDialogForm.h"

#include "components/DesignFonts.h"
#include "components/TBitBtn.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

TDialogForm::TDialogForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

void TDialogForm::FinishForm() {
    ApplyDesignFonts(this);
    AutoSizeLabels(this);
    setFixedSize(size());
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
    TBitBtn* pressed = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        pressed = FindButton([](const TBitBtn& b) { return b.Cancel() && b.isEnabled(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressed = FindButton([](const TBitBtn& b) { return b.hasFocus() && b.isEnabled(); });
        if (pressed == nullptr) {
            pressed = FindButton([](const TBitBtn& b) { return b.isDefault() && b.isEnabled(); });
        }
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    // A key that presses nothing must not fall through to QDialog, which would close the dialog.
    event->accept();
    if (pressed != nullptr) {
        pressed->click();
    }
}

namespace {

// Centres `window` again once a window manager has framed it: the frame is not known before the
// first show, and the window was placed as if it had none.
class CentreWhenFramed : public QObject {
public:
    static constexpr char Name[] = "CentreWhenFramed";

    explicit CentreWhenFramed(QWidget* window) : QObject(window), window_(window) {
        setObjectName(Name);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            if (window_->frameGeometry().size() != window_->size()) {
                CentreOnScreen(window_);
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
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
    if (frame == window->size() &&
        window->findChild<QObject*>(CentreWhenFramed::Name, Qt::FindDirectChildrenOnly) ==
            nullptr) {
        new CentreWhenFramed(window);
    }
}
