#pragma once

#include <QString>
#include <QStringList>

// The two dialogs through which the table asks for a name and shows itself, as the table sees
// them. The windows fill this in, so the table never needs a window of its own.
class TableDialogs {
public:
    virtual ~TableDialogs() = default;

    // Shows the name prompt modally; returns the text in its box, however it was closed.
    virtual QString AskName() = 0;
    // Shows the list modally, these entry lines under its header and Clear List enabled or not;
    // returns how many entry lines are left in it once it has closed.
    virtual int ShowList(const QStringList& entryLines, bool clearEnabled) = 0;
};
