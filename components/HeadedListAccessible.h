#pragma once

class QAccessibleInterface;
class TListBox;

// What a screen reader is given for a list with header rows: the rows below the header as its
// items, and the first header row as its column header. Qt would count every row as an item.
QAccessibleInterface* NewHeadedListAccessible(TListBox* list);
