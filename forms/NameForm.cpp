#include "forms/NameForm.h"

#include "components/Accessibility.h"

#include "scores/ScoreFormat.h"

#include <QValidator>

#include <string_view>

TNameDialog* NameDialog = nullptr;

namespace {

// A name must reach the score file as it was typed: the file's own rule (CleanScoreName) keeps
// it whole, with no byte that would end its line and no more bytes than its slot holds.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const QByteArray bytes = input.toLocal8Bit();
        const std::string_view name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return CleanScoreName(name) == name ? Acceptable : Invalid;
    }
};

} // namespace

TNameDialog::TNameDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    connect(NameEntry, &QLineEdit::textChanged, this, &TNameDialog::NameEntryChange);
    NameEntry->setValidator(new NameValidator(NameEntry));
    FinishForm();
    Announcements = new TAnnouncer(this);
    // Enter presses OK only once there is a name; until then it is heard to do nothing.
    connect(NameEntry, &QLineEdit::returnPressed, this, [this] {
        if (!cmdOK->isEnabled()) {
            Announcements->Announce(QStringLiteral("Type a name first"));
        }
    });
    // The stand-in font runs a little wider than the designed one; narrowed a touch, the text
    // keeps its two lines in the label instead of losing the last word below it.
    QFont narrower = Label1->font();
    narrower.setStretch(96);
    Label1->setFont(narrower);
}

void TNameDialog::NameEntryChange() {
    cmdOK->setEnabled(!NameEntry->text().isEmpty());
}
