#pragma once

#include "components/TDialogForm.h"

class TAnnouncer;

#include "ui_NameForm.h"

// Asks for the player's name when a finished game's score makes the high-score table. The box
// keeps its text from one showing to the next.
class TNameDialog : public TDialogForm, public Ui::TNameDialog {
    Q_OBJECT

public:
    explicit TNameDialog(QWidget* parent);

    // Says why Enter does nothing in an empty box.
    TAnnouncer* Announcements;

public Q_SLOTS:
    void NameEntryChange();
};

extern TNameDialog* NameDialog;
