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

bool TScoreDialog::event(QEvent* event) {
    // The new entry is said once the dialog is in front: said before, a reader reads the
    // dialog's title with it, and then again as the dialog comes to the front.
    if (event->type() == QEvent::WindowActivate && !newEntry_.isEmpty()) {
        Announcements->Announce(newEntry_);
        newEntry_.clear();
    }
    return TDialogForm::event(event);
}

void TScoreDialog::StartList() {
    ListBox->clear();
    ListBox->addItem(QString::fromLatin1(ScoreListHeader));
    ListBox->addItem(QString());
    newEntry_.clear();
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
            newEntry_ = spoken;
        }
    }
}
