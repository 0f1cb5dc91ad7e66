#pragma once

#include "scores/TableDialogs.h"

#include <cstdint>

// The ten best scores with their players' names, bound to one plain-text file that is read once,
// when the table is built, and written whole after every change.
//
// The file, one item a line, every line ending in CR LF:
//   Count
//   name of entry 0      (the bytes as typed, at most 255)
//   score of entry 0     (decimal, "-" when negative)
//   ...                  (name and score of each further entry, best first)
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

    static constexpr int MaxEntries = 10;
    static constexpr int MaxNameLength = 255;

    char Names[MaxEntries][MaxNameLength + 1];
    std::int32_t Scores[MaxEntries];
    std::int32_t Count;
    char FileName[1024];

private:
    TableDialogs& dialogs_;
};
