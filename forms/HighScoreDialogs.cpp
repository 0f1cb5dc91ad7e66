#include "forms/HighScoreDialogs.h"

#include "forms/NameForm.h"
#include "forms/ScoreForm.h"

QString HighScoreDialogs::AskName() {
    NameDialog->ShowModal();
    return NameDialog->NameEntry->text();
}

int HighScoreDialogs::ShowList(const QStringList& entryLines, bool clearEnabled) {
    ScoreDialog->ClearList->setEnabled(clearEnabled);
    QListWidget* list = ScoreDialog->ListBox;
    list->clear();
    list->addItem(QString::fromLatin1(ScoreListHeader));
    list->addItem(QString());
    list->addItems(entryLines);
    ScoreDialog->ShowModal();
    // Clearing the list keeps its header and the empty line below it.
    return list->count() - 2;
}
