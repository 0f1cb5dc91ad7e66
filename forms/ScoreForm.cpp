#include "forms/ScoreForm.h"

#include "components/Accessibility.h"

TScoreDialog* ScoreDialog = nullptr;

TScoreDialog::TScoreDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    connect(ClearList, &QAbstractButton::clicked, this, &TScoreDialog::ClearListClick);
    FinishForm();
    ListBox->setHeaderRows(HeaderLines);
    Announcements = new TAnnouncer(this);
}

void TScoreDialog::StartList() {
    ListBox->clear();
    ListBox->addItem(QString::fromLatin1(ScoreListHeader));
    ListBox->addItem(QString());
    setAccessibleDescription(QString());
}

void TScoreDialog::ClearListClick() {
    StartList();
    ClearList->setEnabled(false);
    // The list empties where the focus does not go (Escape leaves it on its control).
    Announcements->Announce(QStringLiteral("List cleared"));
}

void TScoreDialog::NameNewEntry() {
    for (int row = HeaderLines; row < ListBox->count(); ++row) {
        QListWidgetItem* line = ListBox->item(row);
        if (line->text().endsWith(u'*')) {
            // The row on screen keeps its mark; a reader says what it means.
            QString spoken = line->data(Qt::AccessibleTextRole).toString();
            spoken.chop(1);
            spoken += QStringLiteral(", new entry");
            line->setData(Qt::AccessibleTextRole, spoken);
            // Read with the dialog's title as it comes to the front. A notification would be
            // read with the title once more: a reader gives a notification its dialog's name.
            setAccessibleDescription(spoken);
        }
    }
}
