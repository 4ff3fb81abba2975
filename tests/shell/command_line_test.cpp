// `tavrel [FILE]`, --help and --version: what the command line asks for, and the built
// program answering without a display.

#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace tavrel {
namespace {

using Action = CommandLine::Action;

// Each row is one argument list and what ReadCommandLine must make of it. Help and version win
// over files and over unknown options, even when the unknown option comes first, as in "-x
// --help".
TEST(ReadCommandLine, HelpAndVersionWinUnknownOptionsAreErrorsAndDashesNameFiles) {
    // For Help and Version rows the file is not compared, so the empty name in the row for
    // "photo.jpg --help" makes no claim about what the reader leaves there.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string file;
        std::string problem;
    };
    // After "--" an argument is a name, so "--help" there is a file to open. Without it a dashed
    // name needs a path in front, as in "./-x", while a lone "-" counts as a name. Of two files
    // the first is kept.
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"photo.jpg"}, Action::Run, "photo.jpg", ""},
        {{""}, Action::Run, "", ""},
        {{"a.png", "b.png"}, Action::Run, "a.png", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"photo.jpg", "--help"}, Action::Help, "", ""},
        {{"-x", "--help"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--version", "--help"}, Action::Version, "", ""},
        {{"-x"}, Action::UsageError, "", "unknown option '-x'"},
        {{"photo.jpg", "--verbose"}, Action::UsageError, "photo.jpg", "unknown option '--verbose'"},
        {{"-help"}, Action::UsageError, "", "unknown option '-help'"},
        {{"./-x"}, Action::Run, "./-x", ""},
        {{"--", "-x"}, Action::Run, "-x", ""},
        {{"--", "--help"}, Action::Run, "--help", ""},
        {{"-"}, Action::Run, "-", ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments);
        // The rows carry no label, so a failing one is named by its arguments.
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == Action::Run || c.action == Action::UsageError) {
            EXPECT_EQ(line.file, c.file) << shown;
        }
        EXPECT_EQ(line.problem, c.problem) << shown;
    }
}

// A status of -1 stands for a program that did not start, crashed or ran out of time. runProgram
// returns the struct untouched then, so a check against 0 fails.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built program. With `display` false it gets no display at all: the toolkit,
// had it started, would have failed to reach one.
Finished runProgram(const QStringList& arguments, bool display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The xcb platform needs an X server. A program that set up the toolkit before answering
    // --help would therefore end with an error here instead of status 0.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       display ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVREL_TEST_PROGRAM), arguments);
    // waitForFinished also returns false when the program could not be started. After 60 seconds a
    // program still running is killed and waited for, before its QProcess is destroyed.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

TEST(WindowProgram, AnswersHelpAndVersionOnStandardOutputWithoutADisplay) {
    const Finished help = runProgram({QStringLiteral("--help")}, false);
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_EQ(help.out.toStdString(), WindowUsage());
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const Finished version = runProgram({QStringLiteral("--version")}, false);
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("tavrel ")));
    EXPECT_EQ(version.out.toStdString(), WindowVersion());
}

TEST(WindowProgram, AnUnknownOptionIsAUsageErrorOnStandardErrorBeforeAnyWindow) {
    // With the offscreen platform the toolkit can start, so a lack of display cannot be what ends
    // the program; the status and the text must come from the option.
    const Finished unknown = runProgram({QStringLiteral("-x")}, true);
    EXPECT_EQ(unknown.status, kUsageErrorStatus);
    EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();
    // The toolkit may have warned before.
    EXPECT_TRUE(unknown.err.endsWith(
        QString::fromStdString("tavrel: unknown option '-x'\n" + WindowUsage())))
        << unknown.err.toStdString();
}

}  // namespace
}  // namespace tavrel
