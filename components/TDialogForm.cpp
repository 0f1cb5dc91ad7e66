#include "components/TDialogForm.h"

#include "components/DesignFonts.h"
#include "components/TBitBtn.h"

#include <QGuiApplication>
#include <QKeyEvent>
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

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame is not known before the first show; centring the client area is close enough.
    const QSize frame = window->frameGeometry().size();
    window->move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
}
