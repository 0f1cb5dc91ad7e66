#pragma once

#include "scores/ScoreFormat.h"
#include "scores/TableDialogs.h"

#include <cstdint>

// The ten best scores with their players' names, bound to one plain-text file (ScoreFormat.h)
// that is read once, when the table is built, and written whole after every change.
class HighScore {
public:
    // The table asks for names and shows itself through `dialogs`, which must outlive it.
    HighScore(const char* fileName, TableDialogs& dialogs);

    void Save();
    // Inserts a qualifying score after asking for the player's name, saves, and shows the list
    // with the new entry marked.
    void AddScore(std::int32_t score);
    // Shows the list with entry `mark` marked (-1 for none); empties the table when the player
    // cleared the list.
    void ShowTable(std::int32_t mark);
    std::int32_t Best() const;

    static constexpr int MaxEntries = MaxScoreEntries;
    static constexpr int MaxNameLength = static_cast<int>(MaxScoreNameLength);

    char Names[MaxEntries][MaxNameLength + 1];
    std::int32_t Scores[MaxEntries];
    std::int32_t Count;
    char FileName[1024];
    // False when the file could not be read or is no regular file: it is then never written.
    bool Writable;

private:
    TableDialogs& dialogs_;
};
