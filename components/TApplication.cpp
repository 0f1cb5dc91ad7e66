/*
 * Runs the program from its first form to its last event. Adopted forms are kept in order of
 * creation, the first being the main form, and Run shows it and enters the event loop. Events pass
 * through notify, which prepares fonts, catches exceptions and ends the loop once the main form
 * has accepted its close.
 */
#include "components/TApplication.h"

#include "components/DesignFonts.h"
#include "components/Exception.h"
#include "components/TDialogForm.h"

#include <QMessageBox>

TApplication* Application = nullptr;

namespace {

// QApplication keeps referring to the argument count and vector, so they must outlive it and
// cannot be locals.
int argumentCount = 1;
char programName[] = "trelvix";
char* argumentVector[] = {programName, nullptr};

} // namespace

TApplication::TApplication() : QApplication(argumentCount, argumentVector) {
    Application = this;
    UseDesignFontByDefault();
}

TApplication::~TApplication() {
    // Last made, first deleted: dialogs get the main form as parent, and deleting that first would
    // delete them too, leaving dangling pointers in forms_.
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form) {
        delete *form;
    }
    Application = nullptr;
}

void TApplication::Adopt(QWidget* form) {
    forms_.push_back(form);
    if (mainForm_ == nullptr) {
        mainForm_ = form;
    }
}

int TApplication::Run() {
    if (mainForm_ == nullptr) {
        return 0;
    }
    CentreOnScreen(mainForm_);
    mainForm_->show();
    exec();
    return 0;
}

void TApplication::ShowException(const std::exception& error) {
    // Exception carries its text as a QString; other exceptions give bytes, read in the local
    // encoding.
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own != nullptr ? own->Message : QString::fromLocal8Bit(error.what());
    QMessageBox box(QMessageBox::Critical, Title, message, QMessageBox::Ok);
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Here, not where a form is built: building a form measures text in the font it sets.
        if (event->type() == QEvent::FontChange && receiver->isWidgetType()) {
            // Done before delivery, so the widget's own handler already measures in the installed
            // face.
            UseInstalledFamily(static_cast<QWidget*>(receiver));
        }
        const bool handled = QApplication::notify(receiver, event);
        // Checked after delivery, because the form may refuse to close by ignoring the event.
        if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted()) {
            quit();
        }
        return handled;
    } catch (const std::exception& error) {
        ShowException(error);
        return false;
    }
}
