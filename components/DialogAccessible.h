#pragma once

class QAccessibleInterface;
class QWidget;

// A dialog, modal or not as it is shown, described by its static text.
QAccessibleInterface* NewDialogAccessible(QWidget* dialog);
