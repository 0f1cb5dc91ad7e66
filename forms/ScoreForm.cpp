#include "forms/ScoreForm.h"

TScoreDialog* ScoreDialog = nullptr;

TScoreDialog::TScoreDialog(QWidget* parent) : TDialogForm(parent) {
    setupUi(this);
    connect(ClearList, &QAbstractButton::clicked, this, &TScoreDialog::ClearListClick);
    FinishForm();
}

void TScoreDialog::StartList() {
    ListBox->clear();
    ListBox->addItem(QString::fromLatin1(ScoreListHeader));
    ListBox->addItem(QString());
}

void TScoreDialog::ClearListClick() {
    StartList();
    ClearList->setEnabled(false);
}
