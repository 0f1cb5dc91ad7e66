/*
 * Builds the About box from its generated layout, then calls FinishForm.
 */
#include "forms/AboutForm.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    FinishForm();
}
