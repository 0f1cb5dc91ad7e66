#pragma once

#include "scores/TableDialogs.h"

// The table's dialogs: the name prompt and the score list, reached through their global
// instances, which start-up creates.
class HighScoreDialogs final : public TableDialogs {
public:
    QString AskName() override;
    int ShowList(const QStringList& entryLines, bool clearEnabled) override;
};
