#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <typeinfo>
#include <vector>

// The application: it owns every form from its creation to the end of the program, runs the
// message loop, and shows any exception that escapes an event handler in an error box whose
// caption is Title, after which the program goes on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // The process's arguments are deliberately not taken: nothing on the command line, Qt's own
    // options included, changes what the program does.
    TApplication();
    ~TApplication() override;

    void Initialize() {}

    // Allocates and builds a form into `reference`. When building throws, the reference is
    // null and the exception passes on. The first form created is the main form; the later ones
    // are its dialogs, which the windowing system then keeps above it and treats as its own.
    template <class Form>
    void CreateForm(Form*& reference) {
        reference = nullptr;
        if (BeforeCreateForm) {
            BeforeCreateForm(typeid(Form));
        }
        auto* form = new Form(mainForm_);
        reference = form;
        Adopt(form);
    }

    // Shows the main form and dispatches messages until it closes.
    int Run();
    void ShowException(const std::exception& error);
    QWidget* MainForm() const { return mainForm_; }

    bool notify(QObject* receiver, QEvent* event) override;

    QString Title;
    // A seam for tests: runs before each form is built and may throw as a failing build would.
    std::function<void(const std::type_info&)> BeforeCreateForm;

private:
    void Adopt(QWidget* form);

    std::vector<QWidget*> forms_;
    QWidget* mainForm_ = nullptr;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;
