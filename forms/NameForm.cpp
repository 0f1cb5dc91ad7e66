#include "forms/NameForm.h"

#include "components/Accessibility.h"

#include "scores/ScoreFormat.h"

#include <QValidator>

#include <string_view>

TNameDialog* NameDialog = nullptr;

namespace {

// A name must reach the score file as it was typed: the file's own rule (CleanScoreName) keeps
// it whole, with no byte that would end its line and no more bytes than its slot holds. What a
// paste brings beyond that is dropped, not the whole paste: its line breaks, and whatever of it
// would pass the limit (the insertion ends at the cursor, so that is where it is cut).
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& cursor) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            const char16_t c = input[i].unicode();
            if (c == u'\r' || c == u'\n' || c == ScoreEndOfData || c == u'\0') {
                input.remove(i, 1);
                cursor -= i < cursor ? 1 : 0;
            }
        }
        qsizetype excess = input.toLocal8Bit().size() - static_cast<qsizetype>(MaxScoreNameLength);
        while (excess > 0 && cursor > 0) {
            const int width = cursor > 1 && input[cursor - 1].isLowSurrogate() ? 2 : 1;
            excess -= input.mid(cursor - width, width).toLocal8Bit().size();
            input.remove(cursor - width, width);
            cursor -= width;
        }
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
