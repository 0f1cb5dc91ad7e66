/*
 * Shows the name prompt and the score list modally, then reads the result from their controls.
 */
#include "forms/HighScoreDialogs.h"

#include "forms/NameForm.h"
#include "forms/ScoreForm.h"

QString HighScoreDialogs::AskName() {
    NameDialog->ShowModal();
    return NameDialog->NameEntry->text();
}

int HighScoreDialogs::ShowList(const QStringList& entryLines, bool clearEnabled) {
    ScoreDialog->ClearList->setEnabled(clearEnabled);
    ScoreDialog->StartList();
    ScoreDialog->ListBox->addItems(entryLines);
    // Must follow addItems: it searches the rows for a trailing '*'.
    ScoreDialog->NameNewEntry();
    ScoreDialog->ShowModal();
    // Clearing the list keeps its header lines.
    return ScoreDialog->ListBox->count() - TScoreDialog::HeaderLines;
}
