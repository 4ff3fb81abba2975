// tavrel-batch's progress line on a terminal of any width: never wider than the terminal,
// even one resized between two redraws, and counting the files done forward only, however
// the jobs finish.

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "batch_program_runner.h"
#include "cli/batch_progress.h"
#include "cli/text_columns.h"
#include "temporary_folder.h"

namespace tavrel::test {
namespace {

constexpr unsigned short kWidths[] = {20, 50, 80, 200};

// The lines drawn on a terminal: the text between carriage returns and newlines, without
// the clearing sequence.
std::vector<std::string> drawnLines(const std::string& received) {
    std::vector<std::string> lines{""};
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received.compare(i, 3, "\x1b[K") == 0) {
            i += 2;
        } else if (received[i] == '\r' || received[i] == '\n') {
            if (!lines.back().empty()) lines.emplace_back();
        } else {
            lines.back() += received[i];
        }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// The n of a progress line "n of N ...", or nothing for another line.
std::optional<int> filesDone(const std::string& line) {
    int done = 0;
    int total = 0;
    char space = 0;
    if (std::sscanf(line.c_str(), "%d of %d%c", &done, &total, &space) < 2) return std::nullopt;
    return done;
}

// Checks the progress lines among `lines` against `columns`, and that their counts and
// percentages only go forward from `done` and `percent`.
void expectFittingAndForward(const std::vector<std::string>& lines, std::size_t columns, int& done,
                             int& percent) {
    for (const std::string& line : lines) {
        if (line.starts_with("tavrel-batch: ")) continue;  // a message, on a line of its own
        EXPECT_LT(ColumnsOf(line), columns) << "'" << line << "' on " << columns << " columns";
        const std::optional<int> count = filesDone(line);
        ASSERT_TRUE(count) << line;
        EXPECT_GE(*count, done) << line;
        done = *count;
        const std::size_t percentAt = line.find('%');
        if (percentAt != std::string::npos) {
            const int shown = std::stoi(line.substr(line.rfind(' ', percentAt) + 1));
            EXPECT_GE(shown, percent) << line;
            percent = shown;
        }
    }
}

// A pseudo-terminal whose program side is a stream, as standard error is in a terminal.
class Terminal {
public:
    Terminal() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);  // what is written arrives as it is
        tcsetattr(slave_, TCSANOW, &raw);
        stream_ = fdopen(dup(slave_), "w");
    }
    ~Terminal() {
        if (stream_ != nullptr) std::fclose(stream_);
        close(slave_);
        close(master_);
    }
    [[nodiscard]] std::FILE* stream() const { return stream_; }

    void Resize(unsigned short columns) const {
        const winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
        ioctl(master_, TIOCSWINSZ, &size);
    }

    /// What the terminal received since the last call: everything written before a mark
    /// that this call writes and waits for.
    std::string Received() {
        std::fputc('\x01', stream_);
        std::fflush(stream_);
        std::string received;
        char buffer[4096];
        for (;;) {
            pollfd ready{.fd = master_, .events = POLLIN, .revents = 0};
            if (poll(&ready, 1, 10'000) <= 0) break;  // the mark never came: the test fails
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
            if (received.back() == '\x01') {
                received.pop_back();
                return received;
            }
        }
        ADD_FAILURE() << "the terminal did not receive the mark: " << received;
        return received;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::FILE* stream_ = nullptr;
};

TEST(BatchTerminalTest, EachRedrawFitsTheTerminalAsItIsThenWhileTwoJobsFinishOutOfOrder) {
    Terminal terminal;
    ASSERT_NE(terminal.stream(), nullptr);
    std::FILE* log = std::tmpfile();
    const std::string names[] = {
        "a-long-name-for-the-first-holiday-photo-of-the-summer.jpg",
        "写真-海-二〇二六年-夏-写真.png",
        "c.png",
        "d-the-last-one-whose-name-is-also-far-longer-than-a-narrow-terminal.jpg",
    };
    BatchProgress progress(4, 2, terminal.stream(), log);
    // Two jobs: the second file is done before the first, the fourth fails.
    const std::vector<std::function<void()>> events{
        [&] { progress.Reading(0, names[0]); },
        [&] { progress.Reading(1, names[1]); },
        [&] { progress.Read(0, 12'000'000); },
        [&] { progress.ToolProgress(0, 0, "Blur", 0); },
        [&] { progress.ToolProgress(0, 0, "Blur", 70); },
        [&] { progress.Read(1, 3'000'000); },
        [&] { progress.ToolProgress(1, 1, "Edge", 100); },
        [&] { progress.Writing(1); },
        [&] { progress.Written(1, names[1], "out/b.png", false); },
        [&] { progress.Reading(2, names[2]); },
        [&] { progress.ToolProgress(0, 1, "Edge", 40); },
        [&] { progress.Failed(2, names[2], "tavrel-batch: c.png: no such file"); },
        [&] { progress.Reading(3, names[3]); },
        [&] { progress.Read(3, 48'000'000); },
        [&] { progress.Writing(0); },
        [&] { progress.Written(0, names[0], "out/a.png", true); },
        [&] { progress.ToolProgress(3, 1, "Edge", 99); },
        [&] { progress.Written(3, names[3], "out/d.png", false); },
    };
    int done = 0;
    int percent = 0;
    std::string everything;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A resize before every redraw, through every width.
        const unsigned short columns = kWidths[i % std::size(kWidths)];
        SCOPED_TRACE(columns);
        terminal.Resize(columns);
        events[i]();
        const std::string received = terminal.Received();
        expectFittingAndForward(drawnLines(received), columns, done, percent);
        everything += received;
    }
    progress.Finish();
    EXPECT_EQ(done, 4);
    EXPECT_EQ(percent, 100);
    // The failure stands on a line of its own; every other line was drawn over.
    EXPECT_NE(everything.find("\r\x1b[Ktavrel-batch: c.png: no such file\n"), std::string::npos)
        << everything;
    EXPECT_EQ(everything.find('\n'), everything.rfind('\n'));
    std::fclose(log);
}

TEST(BatchTerminalTest, TheProgramsLineFitsEveryWidthWithTwoJobs) {
    if (!ShippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    TemporaryFolder folder;
    std::vector<std::string> arguments{"--tool", "Edge", "-j", "2", "-o", "out"};
    for (int i = 0; i < 4; ++i) {
        arguments.push_back("picture-" + std::to_string(i) +
                            "-with-a-name-longer-than-a-narrow-terminal-is-wide.png");
        WriteTestPicture(folder.path() / arguments.back(), 200 + 50 * i, 150);
    }
    for (const unsigned short columns : kWidths) {
        SCOPED_TRACE(columns);
        std::filesystem::remove_all(folder.path() / "out");  // each run writes afresh
        const Finished run = RunBatchProgramOnTerminal(arguments, folder.path(), columns);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find('\n'), std::string::npos) << "drawn over itself, on one line";
        int done = 0;
        int percent = 0;
        const std::vector<std::string> lines = drawnLines(run.err);
        ASSERT_FALSE(lines.empty());
        expectFittingAndForward(lines, columns, done, percent);
        EXPECT_EQ(done, 4);
        EXPECT_EQ(run.out.rfind("4 written, 0 failed, ", 0), 0u) << run.out;
    }
}

}  // namespace
}  // namespace tavrel::test
