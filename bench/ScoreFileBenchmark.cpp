// Loading the score table at start-up from a normal file and from a 1 GiB one: the reader stops
// at its bound, so both should cost about the same.
#include "scores/HighScore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Loading never reaches a dialog.
class NoDialogs final : public TableDialogs {
public:
    QString AskName() override { return {}; }
    int ShowList(const QStringList& entryLines, bool) override {
        return static_cast<int>(entryLines.size());
    }
};

void LoadTable(benchmark::State& state) {
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("scores.dat")).toStdString();
    const std::string table = "2\r\nAlpha\r\n250\r\nBeta\r\n90\r\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The rest of the file is a hole: as long to read as written data, without filling the disk.
    const off_t size = std::max<off_t>(state.range(0), static_cast<off_t>(table.size()));
    if (fd < 0 || ::write(fd, table.data(), table.size()) != static_cast<ssize_t>(table.size()) ||
        ::ftruncate(fd, size) != 0) {
        state.SkipWithError("cannot make the score file");
        return;
    }
    ::close(fd);
    NoDialogs dialogs;
    for (auto _ : state) {
        HighScore scores(path.c_str(), dialogs);
        benchmark::DoNotOptimize(scores.Count);
    }
    state.counters["file bytes"] = static_cast<double>(size);
}

BENCHMARK(LoadTable)
    ->Arg(0)
    ->Arg(std::int64_t{1} << 30)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
