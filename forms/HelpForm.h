#pragma once

#include "components/TDialogForm.h"
#include "ui_HelpForm.h"

// The Instructions dialog: how to play, in three short paragraphs, and an OK button.
class THelpDialog : public TDialogForm, public Ui::THelpDialog {
    Q_OBJECT

public:
    explicit THelpDialog(QWidget* parent);
};

extern THelpDialog* HelpDialog;
