#pragma once

#include "components/TDialogForm.h"

#include "ui_NameForm.h"

// Asks for the player's name when a finished game's score makes the high-score table. The box
// keeps its text from one showing to the next.
class TNameDialog : public TDialogForm, public Ui::TNameDialog {
    Q_OBJECT

public:
    explicit TNameDialog(QWidget* parent);

public Q_SLOTS:
    void NameEntryChange();
};

extern TNameDialog* NameDialog;
