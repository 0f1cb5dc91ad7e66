#include "forms/ScoreForm.h"

#include "components/Accessibility.h"

TScoreDialog* ScoreDialog = nullptr;

TScoreDialog::TScoreDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    connect(ClearList, &QAbstractButton::clicked, this, &TScoreDialog::ClearListClick);
    FinishForm();
    Announcements = new TAnnouncer(this);
}

void TScoreDialog::StartList() {
    ListBox->clear();
    ListBox->addItem(QString::fromLatin1(ScoreListHeader));
    // Still a row of the list (Qt's item view numbers its rows as the model does), but heard as
    // what it is.
    ListBox->item(0)->setData(Qt::AccessibleTextRole, QStringLiteral("Columns: Pos, Name, Score"));
    ListBox->addItem(QString());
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
            Announcements->Announce(spoken);
        }
    }
}
