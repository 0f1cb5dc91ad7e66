#pragma once

class QAccessibleInterface;
class QLabel;
class QWidget;

// The main window's parts that Qt would misname: the framed panel around the board, the status
// line and the announcer.
QAccessibleInterface* NewPanelAccessible(QLabel* panel);
QAccessibleInterface* NewStatusLineAccessible(QWidget* bar);
QAccessibleInterface* NewAnnouncerAccessible(QWidget* announcer);
