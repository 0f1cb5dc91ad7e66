#include "forms/NameForm.h"

#include "scores/HighScore.h"

#include <QValidator>

TNameDialog* NameDialog = nullptr;

namespace {

// A name must fit its slot in the score file and never hold a byte that would end its line there.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        for (const QChar c : input) {
            if (c == u'\r' || c == u'\n' || c == QChar(26) || c == QChar(0)) {
                return Invalid;
            }
        }
        return input.toLocal8Bit().size() <= HighScore::MaxNameLength ? Acceptable : Invalid;
    }
};

} // namespace

TNameDialog::TNameDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    connect(NameEntry, &QLineEdit::textChanged, this, &TNameDialog::NameEntryChange);
    NameEntry->setValidator(new NameValidator(NameEntry));
    FinishForm();
    // The stand-in font runs a little wider than the designed one; narrowed a touch, the text
    // keeps its two lines in the label instead of losing the last word below it.
    QFont narrower = Label1->font();
    narrower.setStretch(96);
    Label1->setFont(narrower);
}

void TNameDialog::NameEntryChange() {
    cmdOK->setEnabled(!NameEntry->text().isEmpty());
}
