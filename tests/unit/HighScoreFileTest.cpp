/*
 * Checks how HighScore turns the bytes of a score file into its table and the table back into
 * bytes. A parameterized test writes a file, constructs a table on it, compares count and entries,
 * then saves and compares the bytes again. The remaining tests cover a file that does not exist
 * yet, a table filled by hand, control characters in a name, and the file's permission bits. The
 * order matters throughout: the constructor does the loading, so a file must be in place before
 * the table is made.
 */
#include "scores/HighScore.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// count is what the table must hold after loading, which can differ from the number in the file's
// first line: 12 becomes 10, and -3 becomes 0. entries needs at least count elements, because the
// test indexes it that far.
struct ReadCase {
    const char* name;
    std::string file;
    std::int32_t count;
    Entries entries;
    std::string written; // the file after Save
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// The parentheses matter: in braces, n and c would be taken as a list of two characters.
std::string Repeated(char c, std::size_t n) {
    return std::string(n, c);
}

// The lines of entries P0, P1, ... scoring 100, 99, ...
std::string EntryLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
        lines += 'P';
        lines += std::to_string(i) + "\r\n" + std::to_string(100 - i) + "\r\n";
    }
    return lines;
}

// What EntryLines(12) must load as once the count is clamped: P0 with 100 down to P9 with 91,
// without P10 and P11.
Entries TenOfTwelve() {
    Entries entries;
    for (int i = 0; i < 10; ++i) {
        entries.emplace_back('P' + std::to_string(i), 100 - i);
    }
    return entries;
}

const std::string Example = "2\r\nAlpha\r\n250\r\nBeta\r\n90\r\n";
// The name has 254 + 2 + 4 = 260 bytes. A plain cut at 255 would keep \xc3 without its \xa9, so
// the expected name stops at 254.
const std::string Utf8Cut = Repeated('x', 254) + "\xc3\xa9" + "tail"; // é straddles byte 255

class ScoreFileRead : public ScoreFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ScoreFileRead, ReadsAndWritesBack) {
    const ReadCase& c = GetParam();
    WriteBytes(File, c.file);
    HighScore table(File, Dialogs);
    ASSERT_EQ(table.Count, c.count);
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(table.Names[i], c.entries[i].first) << "entry " << i;
        EXPECT_EQ(table.Scores[i], c.entries[i].second) << "entry " << i;
    }
    // Best is the first entry's score, not the largest: in CountWithTextAround the scores are 1
    // and 2 in file order, and 1 is expected.
    EXPECT_EQ(table.Best(), c.count > 0 ? c.entries[0].second : 0);
    EXPECT_EQ(ReadBytes(File), c.file) << "loading must not rewrite an existing file";
    // Saving writes the normal form of what was read: CR LF after every line, plain numbers, and
    // an empty name with score 0 for an entry the file lacked.
    table.Save();
    EXPECT_EQ(ReadBytes(File), c.written);
}

// Some results are easy to misread. A CR inside a line is dropped, so "7\r5" reads as 75, and text
// without a leading number reads as 0. Byte 26 stands in a literal of its own because the B after
// it is a hex digit and would join the escape. The lowest score is spelled -2147483647 - 1 because
// 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Files, ScoreFileRead,
    ::testing::Values(
        // name, file, count, entries, written back
        ReadCase{"CrLf", Example, 2, {{"Alpha", 250}, {"Beta", 90}}, Example},
        ReadCase{"LfOnly", "2\nAlpha\n250\nBeta\n90\n", 2, {{"Alpha", 250}, {"Beta", 90}}, Example},
        ReadCase{"LastLineWithoutLineEnd", "1\nAnn\n5", 1, {{"Ann", 5}}, "1\r\nAnn\r\n5\r\n"},
        ReadCase{"ShortFile",
                 "3\r\nAnn\r\n50\r\n",
                 3,
                 {{"Ann", 50}, {"", 0}, {"", 0}},
                 "3\r\nAnn\r\n50\r\n\r\n0\r\n\r\n0\r\n"},
        ReadCase{"CountWithTextAround",
                 " 2 and text\r\nA\r\n1\r\nB\r\n2\r\n",
                 2,
                 {{"A", 1}, {"B", 2}},
                 "2\r\nA\r\n1\r\nB\r\n2\r\n"},
        ReadCase{"NegativeScore", "1\r\nNeg\r\n-40\r\n", 1, {{"Neg", -40}}, "1\r\nNeg\r\n-40\r\n"},
        ReadCase{"NumbersReadLikeAtol",
                 "2\r\nA\r\n \t+12abc\r\nB\r\nnone\r\n",
                 2,
                 {{"A", 12}, {"B", 0}},
                 "2\r\nA\r\n12\r\nB\r\n0\r\n"},
        ReadCase{"CrInsideALine",
                 "1\r\nAl\rice\r\n7\r5\r\n",
                 1,
                 {{"Alice", 75}},
                 "1\r\nAlice\r\n75\r\n"},
        ReadCase{"Byte26EndsTheData",
                 "2\r\nA\r\n10\r\n\x1a"
                 "B\r\n20\r\n",
                 2,
                 {{"A", 10}, {"", 0}},
                 "2\r\nA\r\n10\r\n\r\n0\r\n"},
        ReadCase{"LinesAfterTheTableIgnored",
                 "1\r\nA\r\n5\r\nB\r\n6\r\n",
                 1,
                 {{"A", 5}},
                 "1\r\nA\r\n5\r\n"},
        ReadCase{"EmptyFile", "", 0, {}, "0\r\n"},
        ReadCase{"CountAboveTenClamped", "12\r\n" + EntryLines(12), 10, TenOfTwelve(),
                 "10\r\n" + EntryLines(10)},
        ReadCase{"NegativeCountClamped", "-3\r\nA\r\n1\r\n", 0, {}, "0\r\n"},
        ReadCase{"NumbersBeyond32BitsClamped",
                 "2\r\nBig\r\n99999999999\r\nSmall\r\n-99999999999\r\n",
                 2,
                 {{"Big", 2147483647}, {"Small", -2147483647 - 1}},
                 "2\r\nBig\r\n2147483647\r\nSmall\r\n-2147483648\r\n"},
        ReadCase{"LongNameCutTo255Bytes",
                 "1\r\n" + Repeated('n', 300) + "\r\n7\r\n",
                 1,
                 {{Repeated('n', 255), 7}},
                 "1\r\n" + Repeated('n', 255) + "\r\n7\r\n"},
        ReadCase{"LongNameCutBeforeASplitCharacter",
                 "1\r\n" + Utf8Cut + "\r\n7\r\n",
                 1,
                 {{Repeated('x', 254), 7}},
                 "1\r\n" + Repeated('x', 254) + "\r\n7\r\n"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreFileTest, MissingFileIsCreatedHoldingTheEmptyTable) {
    // Under this mask an ordinary file would come out as 0644, so the 0600 below must come from
    // the code and not from a strict mask in the environment. The mask belongs to the whole
    // process, hence it is put back right after the constructor has created the file.
    const mode_t previousMask = ::umask(022);
    HighScore table(File, Dialogs);
    ::umask(previousMask);
    EXPECT_EQ(table.Count, 0);
    EXPECT_EQ(table.Best(), 0);
    EXPECT_EQ(ReadBytes(File), "0\r\n");
    EXPECT_EQ(ModeOf(File), 0600u);
}

TEST_F(ScoreFileTest, ExampleTableIsWrittenByteForByte) {
    HighScore table(File, Dialogs);
    // Entries are filled in directly, so Count must be set by hand too; it tells Save how many to
    // write.
    table.Count = 2;
    std::strcpy(table.Names[0], "Alpha");
    table.Scores[0] = 250;
    std::strcpy(table.Names[1], "Beta");
    table.Scores[1] = 90;
    table.Save();
    EXPECT_EQ(ReadBytes(File), Example);
}

TEST_F(ScoreFileTest, WriterNeverBreaksANameLine) {
    HighScore table(File, Dialogs);
    table.Count = 1;
    // CR, LF and byte 26 must vanish on writing: a line feed would shift all later lines by one,
    // and byte 26 would end the data when read back. The D is split off because it is a hex digit.
    std::strcpy(table.Names[0], "A\rB\nC\x1a"
                                "D");
    table.Scores[0] = 3;
    table.Save();
    EXPECT_EQ(ReadBytes(File), "1\r\nABCD\r\n3\r\n");
}

TEST_F(ScoreFileTest, SaveKeepsTheModeOfAnExistingFile) {
    WriteBytes(File, Example);
    // 0640 differs from the 0600 given to a new file, so a Save that fell back to the mode for new
    // files would show.
    ASSERT_EQ(::chmod(File, 0640), 0);
    HighScore table(File, Dialogs);
    // The changed score proves that Save really rewrote the file whose mode is checked.
    table.Scores[0] = 260;
    table.Save();
    EXPECT_EQ(ModeOf(File), 0640u);
    EXPECT_EQ(ReadBytes(File), "2\r\nAlpha\r\n260\r\nBeta\r\n90\r\n");
}

} // namespace
