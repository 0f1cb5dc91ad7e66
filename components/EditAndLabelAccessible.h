#pragma once

class QAccessibleInterface;

// The edit box and the static label: Qt's own interfaces `own`, wrapped to answer a reader's text
// queries at the edges of the text, and the label's as read-only text.
QAccessibleInterface* NewEditAccessible(QAccessibleInterface* own);
QAccessibleInterface* NewLabelAccessible(QAccessibleInterface* own);
