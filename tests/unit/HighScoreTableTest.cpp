// The table's own logic, through a fake of its two dialogs that records what it was asked.

#include "scores/HighScore.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers the name prompt with `name`; the list either keeps its lines or comes back cleared.
class RecordingDialogs final : public TableDialogs {
public:
    QString AskName() override {
        calls.push_back("name");
        return name;
    }
    // The return value is the number of entries left. 0 tells the table that the list was cleared;
    // the full line count tells it that nothing changed.
    int ShowList(const QStringList& entryLines, bool clearEnabled) override {
        calls.push_back("list");
        lines = entryLines;
        clearOffered = clearEnabled;
        // Read while the list is "open", so a test can tell whether the table was saved before
        // this call or only after it.
        fileWhenShown = ReadBytes(File);
        return clearInList ? 0 : static_cast<int>(entryLines.size());
    }

    // Differs from the "P1", "P2" names that TableOf gives, so the new entry can be recognised by
    // its name.
    QString name = "New";
    bool clearInList = false;
    std::vector<std::string> calls;
    QStringList lines;
    bool clearOffered = false;
    std::string fileWhenShown;
};

class HighScoreTable : public ScoreFileTest {
protected:
    // A table whose entries "P1", "P2", ... hold `scores`, saved to its file.
    HighScore& TableOf(const std::vector<int>& scores) {
        // Constructing the table loads or creates the file; the lines below then overwrite what
        // was loaded. The number of scores is not checked against the table's arrays, and the
        // tests pass at most ten.
        table_ = std::make_unique<HighScore>(File, dialogs);
        table_->Count = static_cast<int>(scores.size());
        for (std::size_t i = 0; i < scores.size(); ++i) {
            std::snprintf(table_->Names[i], sizeof table_->Names[i], "P%zu", i + 1);
            table_->Scores[i] = scores[i];
        }
        // Gives the tests a known file to compare with after the call they examine.
        table_->Save();
        return *table_;
    }

    std::vector<int> ScoresOf(const HighScore& table) const {
        return {table.Scores, table.Scores + table.Count};
    }

    // Declared before table_, so the table that calls these dialogs is destroyed first.
    RecordingDialogs dialogs;

private:
    std::unique_ptr<HighScore> table_;
};

// before  the table's scores; score  the new one; place  where it goes (-1: it does not qualify)
struct InsertCase {
    const char* name;
    std::vector<int> before;
    int score;
    int place;
    // Not read when place is -1; the test then compares with before.
    std::vector<int> after;
};

void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << c.name;
}

class Insertion : public HighScoreTable, public ::testing::WithParamInterface<InsertCase> {};

// Ten entries, so the table is full and a new score must beat the tenth, 100, to enter.
const std::vector<int> Full{550, 500, 450, 400, 350, 300, 250, 200, 150, 100};

TEST_P(Insertion, PutsAQualifyingScoreBelowItsEqualsAndMarksIt) {
    const InsertCase& c = GetParam();
    HighScore& table = TableOf(c.before);
    const std::string before = ReadBytes(File);
    table.AddScore(c.score);
    // A score that does not qualify must leave no trace: no name prompt, no list, and file and
    // table as they were.
    if (c.place < 0) {
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_EQ(ReadBytes(File), before);
        EXPECT_EQ(ScoresOf(table), c.before);
        return;
    }
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"name", "list"}));
    EXPECT_EQ(ScoresOf(table), c.after);
    EXPECT_STREQ(table.Names[c.place], "New");
    // Saved before the list shows, so a list left open loses nothing.
    EXPECT_NE(dialogs.fileWhenShown, before);
    EXPECT_EQ(dialogs.fileWhenShown, ReadBytes(File));
    ASSERT_EQ(dialogs.lines.size(), static_cast<qsizetype>(c.after.size()));
    for (qsizetype line = 0; line < dialogs.lines.size(); ++line) {
        // The star belongs to the new entry's line alone; place counts from 0, as the lines do.
        EXPECT_EQ(dialogs.lines[line].endsWith('*'), line == c.place) << line;
    }
}

// A tie goes below its equals: 200 added to 300, 200, 200 lands at index 3. With a full table, a
// tie with the tenth would land at index 10, past the end, so 100 is refused, while 101 takes
// index 9 and pushes 100 out.
INSTANTIATE_TEST_SUITE_P(
    Cases, Insertion,
    ::testing::Values(
        // name                      before               score place after
        InsertCase{"emptyTable", {}, 5, 0, {5}},
        InsertCase{"tieGoesBelowEquals", {300, 200, 200}, 200, 3, {300, 200, 200, 200}},
        InsertCase{"insideTheTable", {300, 200, 100}, 150, 2, {300, 200, 150, 100}},
        InsertCase{"equalToTheTenth", Full, 100, -1, Full},
        InsertCase{
            "justAboveTheTenth", Full, 101, 9, {550, 500, 450, 400, 350, 300, 250, 200, 150, 101}},
        InsertCase{"aboveAll", Full, 600, 0, {600, 550, 500, 450, 400, 350, 300, 250, 200, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HighScoreTable, ListLinesPadNamesToTwentyAndKeepTheTenthInColumn) {
    HighScore& table = TableOf({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    // Changed after TableOf has saved, so the list must be built from the table in memory and not
    // from the file.
    std::snprintf(table.Names[1], sizeof table.Names[1], "%s", "ThisNameIsLongerThanTwenty");
    table.ShowTable(9);
    ASSERT_EQ(dialogs.lines.size(), 10);
    // The place fills 7 columns and the name 20, followed by 4 spaces, so scores start in the same
    // column whether the place has one digit or two. The long name is cut after 20 characters.
    EXPECT_EQ(dialogs.lines[0], "1      P1                      100");
    EXPECT_EQ(dialogs.lines[1], "2      ThisNameIsLongerThan    90");
    EXPECT_EQ(dialogs.lines[9], "10     P10                     10*");
    EXPECT_TRUE(dialogs.clearOffered);
}

TEST_F(HighScoreTable, ClearingTheListEmptiesTheTableAndItsFile) {
    HighScore& table = TableOf({300, 200});
    // Makes the fake return 0, upon which the table must drop its entries and also save, leaving
    // just the count line.
    dialogs.clearInList = true;
    // -1 is no entry's index: the list is shown without a new score.
    table.ShowTable(-1);
    EXPECT_EQ(table.Count, 0);
    EXPECT_EQ(table.Best(), 0);
    EXPECT_EQ(ReadBytes(File), "0\r\n");
}

TEST_F(HighScoreTable, ListLeftAsItIsKeepsTheTable) {
    HighScore& table = TableOf({300, 200});
    const std::string before = ReadBytes(File);
    // The fake returns 2 here, the number of lines it was given, so neither the table nor its file
    // may change.
    table.ShowTable(-1);
    EXPECT_EQ(ScoresOf(table), (std::vector<int>{300, 200}));
    EXPECT_EQ(ReadBytes(File), before);
}

TEST_F(HighScoreTable, EmptyListOffersNoClear) {
    // With no lines the fake returns 0 whatever clearInList says, and the file must still hold the
    // empty table.
    HighScore& table = TableOf({});
    table.ShowTable(-1);
    EXPECT_TRUE(dialogs.lines.isEmpty());
    EXPECT_FALSE(dialogs.clearOffered);
    EXPECT_EQ(ReadBytes(File), "0\r\n");
}

} // namespace
