#pragma once

#include "components/TDialogForm.h"
#include "ui_AboutForm.h"

// The About box: the game's name, its author and how to reach them, and an OK button.
class TAboutBox : public TDialogForm, public Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent);
};

extern TAboutBox* AboutBox;
