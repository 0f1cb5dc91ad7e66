/*
 * Lays out the Instructions dialog with setupUi, then calls FinishForm.
 */
#include "forms/HelpForm.h"

THelpDialog* HelpDialog = nullptr;

THelpDialog::THelpDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    FinishForm();
}
