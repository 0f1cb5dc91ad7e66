#pragma once

#include <QDialog>

class TBitBtn;

// The base of the modal dialogs. ShowModal returns the modal result; the close box gives
// mrCancel; Escape presses only an enabled Cancel button and Enter (QDialog's own handling) only
// the focused or an enabled default button, otherwise both keys do nothing.
class TDialogForm : public QDialog {
    Q_OBJECT

public:
    explicit TDialogForm(QWidget* parent = nullptr);

    int ShowModal();
    void reject() override;

protected:
    // Called by a subclass once its form description is set up: applies the design fonts and
    // fixes the window at its designed client size.
    void FinishForm();
    void keyPressEvent(QKeyEvent* event) override;
    // Sizes the labels that ask for it to their text. Done at each showing rather than when the
    // form is built, since measuring text loads the fonts, and every dialog is built at start-up
    // while few are ever shown.
    void showEvent(QShowEvent* event) override;

private:
    TBitBtn* FindButton(bool wanted(const TBitBtn&)) const;
};

// Places a top-level window at the centre of the screen it is on.
void CentreOnScreen(QWidget* window);
