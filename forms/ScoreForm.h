#pragma once

#include "components/TDialogForm.h"

class TAnnouncer;

#include "ui_ScoreForm.h"

// The first line of the list; the columns of the entry lines stand under its words.
inline constexpr char ScoreListHeader[] = "Pos    Name                    Score";

// Shows the high-score table as lines of text and lets the player clear it. The list is filled
// by the table before each showing.
class TScoreDialog : public TDialogForm, public Ui::TScoreDialog {
    Q_OBJECT

public:
    explicit TScoreDialog(QWidget* parent);

    // The lines above the entries: the header and an empty line.
    static constexpr int HeaderLines = 2;
    // Leaves only the header lines in the list.
    void StartList();
    // Names the marked entry (the line ending in "*") to a screen reader as the new one, and
    // makes it the dialog's description, which a reader reads when the dialog comes to the front.
    void NameNewEntry();

    // What a screen reader hears of the list beyond its rows: a cleared list.
    TAnnouncer* Announcements;

public Q_SLOTS:
    // Empties the list only; the table is emptied once the dialog has closed.
    void ClearListClick();
};

extern TScoreDialog* ScoreDialog;
