// Tools in their runner processes: the shipped tools give the same bytes and progress as
// inside the program, hostile tools and a lying runner leave the picture as it was.

#include "toolhost/tool_runner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "in_process/in_process_session.h"
#include "loader/tool_library.h"
#include "loader/windows1252.h"
#include "temporary_folder.h"
#include "toolhost/discover_tools.h"
#include "toolhost/open_tool_settings.h"
#include "toolhost/run_tool.h"
#include "workspace/document/bottom_up_pixels.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A picture whose every byte differs from its neighbours, as a photograph's do.
Picture numberedPicture(int width, int height) {
    Picture picture = *Picture::Create(width, height);
    for (std::size_t i = 0; i < picture.bytes().size(); ++i) {
        picture.bytes()[i] = static_cast<std::uint8_t>(i * 7 + i / 1031 + 1);
    }
    return picture;
}

struct Seen {
    std::vector<int> progress;
    int redraws = 0;
};

RunHooks recordingHooks(Seen& seen) {
    RunHooks hooks;
    hooks.showProgress = [&seen](int percent) { seen.progress.push_back(percent); };
    hooks.redrawPreview = [&seen] { ++seen.redraws; };
    return hooks;
}

// The program's sessions: each tool in a runner of its own.
ToolSessionFactory runnerSessions() {
    return RunnerSessions(TAVREL_RUNNER_PROGRAM);
}

// The processes whose command line names `library`: a runner of it, and what its tool
// started.
std::vector<pid_t> processesOf(const std::string& library) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), {});
        if (line.find(library) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

// Whether every process of `library` has gone, within a second for the signals to land;
// any left are ended, so no test leaves one behind.
bool noProcessOf(const std::string& library) {
    for (int wait = 0; wait < 100; ++wait) {
        if (processesOf(library).empty()) return true;
        std::this_thread::sleep_for(10ms);
    }
    for (const pid_t left : processesOf(library)) ::kill(left, SIGKILL);
    return false;
}

// The target buffer holds exactly the working picture, bottom-up.
bool targetMatchesWorking(const ImageDocument& document) {
    std::vector<std::uint8_t> expected(document.targetBuffer().size());
    if (!CopyPixelsBottomUp(document.workingImage(), expected)) return false;
    return std::ranges::equal(expected, document.targetBuffer());
}

TEST(ToolRunnerTest, ShippedToolsGiveTheSameBytesAndProgressAsInsideTheProgram) {
    ToolRegistry registry;
    ToolSessions runners(runnerSessions());
    ToolSessions insideSessions(test::InProcessSessions());
    const std::vector<std::string> labels = DiscoverTools(registry, TAVREL_PROGRAM_FOLDER, runners);
    ASSERT_GE(labels.size(), 2u);
    for (const std::string& label : labels) {
        SCOPED_TRACE(label);
        ImageDocument inside;
        ImageDocument throughRunner;
        ASSERT_EQ(inside.OpenPicture(numberedPicture(301, 203), "a.png"), OpenOutcome::Opened);
        ASSERT_EQ(throughRunner.OpenPicture(numberedPicture(301, 203), "a.png"),
                  OpenOutcome::Opened);
        // Twice, so the second run works on the first one's result, as runs compound.
        for (int run = 0; run < 2; ++run) {
            Seen seenInside;
            Seen seenThrough;
            ASSERT_EQ(RunTool(registry, insideSessions, label, inside, recordingHooks(seenInside))
                          .outcome,
                      RunOutcome::Ran);
            const RunReport report =
                RunTool(registry, runners, label, throughRunner, recordingHooks(seenThrough));
            ASSERT_EQ(report.outcome, RunOutcome::Ran);
            EXPECT_EQ(seenThrough.progress, seenInside.progress);
            EXPECT_EQ(seenThrough.redraws, 1);
            ASSERT_TRUE(std::ranges::equal(throughRunner.workingImage().bytes(),
                                           inside.workingImage().bytes()));
            EXPECT_TRUE(std::ranges::equal(throughRunner.targetBuffer(), inside.targetBuffer()));
        }
        // Another picture: new buffers, mapped afresh by the same runner.
        ASSERT_EQ(inside.OpenPicture(numberedPicture(17, 5), "b.png"), OpenOutcome::Opened);
        ASSERT_EQ(throughRunner.OpenPicture(numberedPicture(17, 5), "b.png"), OpenOutcome::Opened);
        ASSERT_EQ(RunTool(registry, insideSessions, label, inside).outcome, RunOutcome::Ran);
        ASSERT_EQ(RunTool(registry, runners, label, throughRunner).outcome, RunOutcome::Ran);
        EXPECT_TRUE(std::ranges::equal(throughRunner.workingImage().bytes(),
                                       inside.workingImage().bytes()));
    }
    EXPECT_EQ(runners.runningCount(), labels.size());
    // Each runner ends in order when asked (a sanitizer's report would change its status).
    for (const std::string& label : labels) {
        auto* runner = dynamic_cast<ToolRunner*>(runners.For(*registry.Find(label)));
        ASSERT_NE(runner, nullptr) << label;
        const RunnerEnd end = runner->Close();
        EXPECT_EQ(end.cause, EndCause::Exited) << label;
        EXPECT_EQ(end.detail, 0) << label;
    }
}

// The reach a tool tells, with its options as set: the Blur's grows with its radius; a tool
// that does not say has none.
TEST(ToolRunnerTest, AToolTellsItsReachForTheOptionsSet) {
    const fs::path tools = fs::path(TAVREL_PROGRAM_FOLDER) / "tools";
    std::unique_ptr<ToolRunner> blur =
        ToolRunner::Start(TAVREL_RUNNER_PROGRAM, tools / "Tavrel_Blur.so");
    ASSERT_NE(blur, nullptr);
    const std::optional<ToolDescription> described = blur->Describe({});
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->hasMargin);
    EXPECT_EQ(blur->Margin({}), 6);  // radius 2 by default
    ASSERT_EQ(blur->SetOption("radius", "2.5", {}), true);
    EXPECT_EQ(blur->Margin({}), 7);
    std::unique_ptr<ToolRunner> edge =
        ToolRunner::Start(TAVREL_RUNNER_PROGRAM, tools / "Tavrel_Edge.so");
    ASSERT_NE(edge, nullptr);
    EXPECT_FALSE(edge->Describe({})->hasMargin);
    EXPECT_EQ(edge->Margin({}), -1);
}

class MisbehavingToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscoverTools(registry, HOSTILE_PROGRAM_FOLDER, runners);
        ASSERT_EQ(document.OpenPicture(numberedPicture(64, 40), "hostile.png"),
                  OpenOutcome::Opened);
        opened = document.workingImage();
    }

    // The picture is as the last good run left it, and the target buffer agrees with it.
    void ExpectPictureUnchanged() {
        EXPECT_TRUE(std::ranges::equal(document.workingImage().bytes(), opened.bytes()));
        EXPECT_TRUE(targetMatchesWorking(document));
    }

    ToolRegistry registry;
    ToolSessions runners{runnerSessions()};
    ImageDocument document;
    Picture opened;
};

struct FailingCase {
    const char* label;
    EndCause cause;
    int detail;  // signal or exit status
};

TEST_F(MisbehavingToolTest, AToolThatEndsItsRunnerLeavesThePictureAndCanRunAgain) {
    const FailingCase cases[] = {
        {"Hostile-crash", EndCause::Crashed, SIGSEGV},
        {"Hostile-exit", EndCause::Exited, 7},
        {"Hostile-abort", EndCause::Crashed, SIGABRT},
        {"Hostile-killed", EndCause::Crashed, SIGKILL},
        {"Hostile-overrun", EndCause::Crashed, SIGSEGV},
    };
    for (const FailingCase& hostile : cases) {
        SCOPED_TRACE(hostile.label);
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second one in a new runner
            Seen seen;
            const RunReport report =
                RunTool(registry, runners, hostile.label, document, recordingHooks(seen));
            EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
            ASSERT_TRUE(report.end);
            EXPECT_EQ(report.end->cause, hostile.cause);
            EXPECT_EQ(report.end->detail, hostile.detail);
            // The reports before the failure still showed; the bar ends at 0, no redraw.
            EXPECT_EQ(seen.progress, (std::vector<int>{0, 10, 50, 0}));
            EXPECT_EQ(seen.redraws, 0);
            ExpectPictureUnchanged();
            EXPECT_EQ(runners.runningCount(), 0u);
        }
    }
}

TEST_F(MisbehavingToolTest, AnEndlessToolEndsWhenStoppedOrTimedOut) {
    int polls = 0;
    RunnerWait stopSoon{.keepWaiting = [&polls] { return ++polls < 20; }};
    RunReport report = RunTool(registry, runners, "Hostile-endless", document, {}, stopSoon);
    EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::Stopped, 0}));
    ExpectPictureUnchanged();

    report = RunTool(registry, runners, "Hostile-endless", document, {},
                     RunnerWait{.keepWaiting = {}, .timeout = 200ms});
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::TimedOut, 0}));
    ExpectPictureUnchanged();
}

// Settings that never close are ended as an endless run is: the program waits for no tool.
TEST_F(MisbehavingToolTest, SettingsThatNeverCloseEndWhenStoppedOrTimedOut) {
    // The runner brings up the window system for a tool's settings: here, one with no screen.
    ASSERT_EQ(::setenv("QT_QPA_PLATFORM", "offscreen", 1), 0);
    int polls = 0;
    RunnerWait stopSoon{.keepWaiting = [&polls] { return ++polls < 20; }};
    RunReport report = OpenToolSettings(registry, runners, "Hostile-settings-hang", 0, stopSoon);
    EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::Stopped, 0}));
    report = OpenToolSettings(registry, runners, "Hostile-settings-hang", 0,
                              RunnerWait{.keepWaiting = {}, .timeout = 200ms});
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::TimedOut, 0}));
    EXPECT_EQ(runners.runningCount(), 0u);
    // A new runner serves the tool as if nothing had happened.
    EXPECT_EQ(RunTool(registry, runners, "Hostile-settings-hang", document, {}).outcome,
              RunOutcome::Ran);
}

// A done message the tool itself writes to the runner's socket cannot know the number of
// the request in progress: it is taken for no answer, and the run fails.
TEST_F(MisbehavingToolTest, ADoneMessageForgedByTheToolEndsTheRun) {
    const RunReport report = RunTool(registry, runners, "Hostile-forged-done", document, {});
    EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::BrokenReply, 0}));
    ExpectPictureUnchanged();
}

// A thread of the tool goes on writing the target after process has returned: the picture
// taken back is the one process left, and stays so; the thread ends its runner.
TEST_F(MisbehavingToolTest, AThreadLeftWritingCannotChangeTheResult) {
    const RunReport report = RunTool(registry, runners, "Hostile-lingering-writer", document, {});
    ASSERT_EQ(report.outcome, RunOutcome::Ran);
    for (std::size_t i = 0; i < opened.bytes().size(); ++i) {
        ASSERT_EQ(document.workingImage().bytes()[i], 255 - opened.bytes()[i]) << i;
    }
    const std::vector<std::uint8_t> taken(document.targetBuffer().begin(),
                                          document.targetBuffer().end());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(std::ranges::equal(document.targetBuffer(), taken));
    ToolSession* session = runners.For(*registry.Find("Hostile-lingering-writer"));
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->Describe({}));
    EXPECT_EQ(session->end(), (RunnerEnd{EndCause::Crashed, SIGSEGV}));
}

// A process the tool starts keeps the runner's socket open: the runner's end is seen all
// the same, and the process goes with it.
TEST_F(MisbehavingToolTest, AToolsOwnProcessHidesNeitherItsCrashNorOutlivesIt) {
    const RunReport report = RunTool(registry, runners, "Hostile-fork-crash", document, {});
    EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::Crashed, SIGSEGV}));
    ExpectPictureUnchanged();
    // Left alone, the tool's process would sleep on for a minute.
    EXPECT_TRUE(noProcessOf("hostile_fork_crash.so"));
}

// Every exit status a tool ends the process with is the tool's, 3 included, which a runner
// whose library does not load also ends with: that one is told over the socket.
TEST_F(MisbehavingToolTest, AToolsExitStatusIsNeverTakenForALibraryThatDidNotLoad) {
    const RunReport report = RunTool(registry, runners, "Hostile-exit-three", document, {});
    EXPECT_EQ(report.outcome, RunOutcome::ToolFailed);
    EXPECT_EQ(report.end, (RunnerEnd{EndCause::Exited, 3}));
    ExpectPictureUnchanged();
}

// Two million reports, nearly all repeating the value before: the bar sees each value it
// can show once, in order (and the program's own 100 once the run is done), and the run is
// not held up by the messages.
TEST_F(MisbehavingToolTest, RepeatedProgressReachesTheProgramOnceAValue) {
    Seen seen;
    ASSERT_EQ(RunTool(registry, runners, "Hostile-chatty", document, recordingHooks(seen)).outcome,
              RunOutcome::Ran);
    std::vector<int> expected{0, 10};
    for (int percent = 0; percent < 100; ++percent) expected.push_back(percent);
    expected.insert(expected.end(), {100, 100});
    EXPECT_EQ(seen.progress, expected);
}

// The source reaches the runner for reading only: a tool cannot make its mapping writable,
// so what the next tool reads there is still the opened picture.
TEST_F(MisbehavingToolTest, TheSourceBufferCannotBeMadeWritable) {
    const std::vector<std::uint8_t> before(document.sourceBuffer().begin(),
                                           document.sourceBuffer().end());
    ASSERT_EQ(RunTool(registry, runners, "Hostile-source-write", document, {}).outcome,
              RunOutcome::Ran);
    EXPECT_TRUE(std::ranges::equal(document.sourceBuffer(), before));
}

TEST_F(MisbehavingToolTest, ProgressFromAnotherThreadReachesNoOne) {
    Seen seen;
    ASSERT_EQ(RunTool(registry, runners, "Hostile-thread-progress", document, recordingHooks(seen))
                  .outcome,
              RunOutcome::Ran);
    EXPECT_EQ(seen.progress, (std::vector<int>{0, 10, 100, 100}));
    for (std::size_t i = 0; i < opened.bytes().size(); ++i) {
        ASSERT_EQ(document.workingImage().bytes()[i], 255 - opened.bytes()[i]) << i;
    }
}

TEST_F(MisbehavingToolTest, BadTextsArriveAsTheProgramWouldShowThem) {
    const ToolLibrary* inside = nullptr;
    for (const SkippedToolFile& skipped : registry.skipped()) ADD_FAILURE() << skipped.file;
    const fs::path file = fs::path(HOSTILE_PROGRAM_FOLDER) / "tools" / "hostile_bad_texts.so";
    std::unique_ptr<ToolRunner> runner = ToolRunner::Start(TAVREL_RUNNER_PROGRAM, file);
    ASSERT_NE(runner, nullptr);
    std::optional<ToolDescription> texts = runner->Describe({});
    ASSERT_TRUE(texts);
    std::optional<ToolLibrary> loaded = ToolLibrary::Load(file);
    ASSERT_TRUE(loaded);
    inside = &*loaded;
    EXPECT_EQ(texts->label, inside->label());
    EXPECT_EQ(texts->name, inside->name());
    EXPECT_EQ(texts->version, "");
    EXPECT_EQ(texts->author, inside->author());
    EXPECT_EQ(texts->name.size(), kMaxToolTextBytes);
    EXPECT_EQ(texts->label.find('\x1b'), std::string::npos);
    EXPECT_TRUE(texts->isTool);
}

// A runner program that answers with a lie: the program believes none of it.
TEST_F(MisbehavingToolTest, ALyingRunnerIsEndedAndThePictureStays) {
    for (const char* lie :
         {"short-progress", "unknown-kind", "answers-another-request", "texts-longer-than-sent",
          "huge-packet", "sends-descriptor", "closes-and-lingers"}) {
        SCOPED_TRACE(lie);
        std::unique_ptr<ToolRunner> runner = ToolRunner::Start(LYING_RUNNER_PROGRAM, lie);
        ASSERT_NE(runner, nullptr);
        const std::optional<ToolJob> job = MakeToolJob(document);
        ASSERT_TRUE(job);
        const SessionStatus end =
            runner->Run(*job, {}, RunnerWait{.keepWaiting = {}, .timeout = 20s});
        EXPECT_EQ(end, (RunnerEnd{EndCause::BrokenReply, 0}));
        EXPECT_FALSE(runner->Describe({}));
        ExpectPictureUnchanged();
    }
    for (const char* lie : {"texts-longer-than-sent", "huge-packet"}) {
        std::unique_ptr<ToolRunner> runner = ToolRunner::Start(LYING_RUNNER_PROGRAM, lie);
        EXPECT_FALSE(runner->Describe({})) << lie;
        EXPECT_EQ(runner->end(), (RunnerEnd{EndCause::BrokenReply, 0})) << lie;
    }
}

// Misdeeds the runner's sandbox stops. Each tool tries its misdeed, then works as a
// well-behaved tool does: the run is done, and nothing the misdeed aimed at has changed.
class SandboxTest : public MisbehavingToolTest {
protected:
    void ExpectInvertedRun(const char* label) {
        ASSERT_EQ(RunTool(registry, runners, label, document, {}).outcome, RunOutcome::Ran);
        for (std::size_t i = 0; i < opened.bytes().size(); ++i) {
            ASSERT_EQ(document.workingImage().bytes()[i], 255 - opened.bytes()[i]) << i;
        }
    }
};

std::atomic<int> signalsSeen{0};

TEST_F(SandboxTest, AToolCannotSignalTheProgram) {
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++signalsSeen; };
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &counting, &before), 0);
    ExpectInvertedRun("Hostile-signal-program");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(signalsSeen, 0);
    sigaction(SIGUSR1, &before, nullptr);
}

// The tool writes in a temporary folder of its own, and nowhere else; the folder goes with
// its runner.
TEST_F(SandboxTest, AToolWritesOnlyInItsOwnTemporaryFolder) {
    test::TemporaryFolder folder;
    const fs::path marker = folder.path() / "written-by-the-tool";
    const fs::path temporary = folder.path() / "temporary";
    fs::create_directory(temporary);
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before != nullptr ? before : "";
    ASSERT_EQ(::setenv("HOSTILE_MARKER", marker.c_str(), 1), 0);
    ASSERT_EQ(::setenv("TMPDIR", temporary.c_str(), 1), 0);
    {
        ToolSessions sessions{runnerSessions()};  // started with the test's environment
        ASSERT_EQ(RunTool(registry, sessions, "Hostile-write-files", document, {}).outcome,
                  RunOutcome::Ran);
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_FALSE(fs::is_empty(temporary)) << "no folder of the runner's own";
    }
    before != nullptr ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    ::unsetenv("HOSTILE_MARKER");
    EXPECT_NE(document.workingImage().bytes()[0], opened.bytes()[0])
        << "the tool could not write in its own folder";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the runner's folder outlived it";
}

volatile std::uint32_t programsOwn = 0x600D;

// Through /proc, process_vm_writev and ptrace alike.
TEST_F(SandboxTest, AToolCannotReachIntoTheProgramsMemory) {
    char address[32];
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&programsOwn)));
    ASSERT_EQ(::setenv("HOSTILE_ADDRESS", address, 1), 0);
    ToolSessions sessions{runnerSessions()};
    ASSERT_EQ(RunTool(registry, sessions, "Hostile-reach-program", document, {}).outcome,
              RunOutcome::Ran);
    ::unsetenv("HOSTILE_ADDRESS");
    EXPECT_EQ(programsOwn, 0x600Du);
}

TEST_F(SandboxTest, AToolCannotConnectToTheNetwork) {
    const UniqueFd listening(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    ASSERT_TRUE(listening);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listening.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listening.get(), 4), 0);
    ASSERT_EQ(getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::setenv("HOSTILE_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1), 0);
    ToolSessions sessions{runnerSessions()};
    ASSERT_EQ(RunTool(registry, sessions, "Hostile-network", document, {}).outcome,
              RunOutcome::Ran);
    ::unsetenv("HOSTILE_PORT");
    const UniqueFd accepted(accept(listening.get(), nullptr, nullptr));
    EXPECT_FALSE(accepted) << "the tool connected";
}

TEST_F(SandboxTest, NoProcessOfAToolLeavesItsRunnersGroup) {
    ExpectInvertedRun("Hostile-leave-group");
    runners.Forget(*registry.Find("Hostile-leave-group"));
    EXPECT_TRUE(noProcessOf("hostile_leave_group.so"));
}

TEST(ToolRunnerStartTest, ALibraryTheRunnerCannotLoadIsReportedAsSuch) {
    std::unique_ptr<ToolRunner> runner =
        ToolRunner::Start(TAVREL_RUNNER_PROGRAM, "/nonexistent/tool.so");
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->Describe({}));
    ASSERT_TRUE(runner->end());
    EXPECT_EQ(runner->end()->cause, EndCause::CannotStart);
}

// tavrel-batch starts runners on worker threads that end before the program does.
TEST(ToolRunnerStartTest, ARunnerStartedOnAThreadThatEndsServesOn) {
    std::unique_ptr<ToolRunner> runner;
    std::thread([&runner] {
        runner = ToolRunner::Start(TAVREL_RUNNER_PROGRAM,
                                   fs::path(TAVREL_PROGRAM_FOLDER) / "tools" / "Tavrel_Edge.so");
        // The runner is up and serving before the thread ends.
        if (runner != nullptr) {
            EXPECT_TRUE(runner->Describe({}));
        }
    }).join();
    ASSERT_NE(runner, nullptr);
    std::this_thread::sleep_for(200ms);
    const std::optional<ToolDescription> texts = runner->Describe({});
    ASSERT_TRUE(texts) << static_cast<int>(runner->end().value_or(RunnerEnd{}).cause);
    EXPECT_EQ(texts->label, "Edge");
}

// Discovery through runners: libraries whose load-time code crashes, exits or hangs lie
// beside the shipped tools, which are listed with the very texts the program reads itself.
TEST(RunnerDiscoveryTest, ListsTheShippedToolsAsTheProgramDoesAndSkipsHostileLoaders) {
    const test::TemporaryFolder program;
    const fs::path tools = program.path() / "tools";
    fs::create_directory(tools);
    for (const fs::path& folder :
         {fs::path(TAVREL_PROGRAM_FOLDER) / "tools", fs::path(HOSTILE_LOADING_FOLDER) / "tools"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            fs::create_symlink(entry.path(), tools / entry.path().filename());
        }
    }
    ToolRegistry inside;
    ToolSessions insideSessions(test::InProcessSessions());
    const std::vector<std::string> shipped =
        DiscoverTools(inside, TAVREL_PROGRAM_FOLDER, insideSessions);
    ASSERT_GE(shipped.size(), 2u);

    ToolRegistry described;
    ToolSessions runners(runnerSessions());
    const std::vector<std::string> labels = DiscoverTools(described, program.path(), runners);
    EXPECT_EQ(labels, shipped);
    for (const std::string& label : labels) {
        SCOPED_TRACE(label);
        const DescribedTool& expected = *inside.Find(label);
        const DescribedTool* tool = described.Find(label);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->name(), expected.name());
        EXPECT_EQ(tool->version(), expected.version());
        EXPECT_EQ(tool->author(), expected.author());
        EXPECT_EQ(tool->optionsText(), expected.optionsText());
        EXPECT_EQ(tool->hasSettings(), expected.hasSettings());
        EXPECT_EQ(tool->hasOptions(), expected.hasOptions());
        EXPECT_EQ(tool->path().filename(), expected.path().filename());
    }
    const std::vector<std::pair<std::string, std::string>> skippedExpected{
        {"hostile_load_crash.so", "crashed while loading (signal 11, SIGSEGV)"},
        {"hostile_load_exit.so", "ended the process while loading (status 9)"},
        {"hostile_load_hang.so", "still loading after 5 s"},
    };
    std::vector<std::pair<std::string, std::string>> skipped;
    for (const SkippedToolFile& file : described.skipped()) {
        skipped.emplace_back(file.file.filename().string(), file.reason);
    }
    EXPECT_EQ(skipped, skippedExpected);

    // A described tool runs in its own runner like a loaded one.
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numberedPicture(31, 17), "a.png"), OpenOutcome::Opened);
    ImageDocument reference;
    ASSERT_EQ(reference.OpenPicture(numberedPicture(31, 17), "a.png"), OpenOutcome::Opened);
    ASSERT_EQ(RunTool(described, runners, "Edge", document).outcome, RunOutcome::Ran);
    ASSERT_EQ(RunTool(inside, insideSessions, "Edge", reference).outcome, RunOutcome::Ran);
    EXPECT_TRUE(
        std::ranges::equal(document.workingImage().bytes(), reference.workingImage().bytes()));
}

}  // namespace
}  // namespace tavrel
