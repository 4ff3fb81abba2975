// tavrel-toolrun LIBRARY [SCRATCH]: loads one tool library and runs its exports for the
// program, which talks to it over the socket on descriptor 3, closed in with SCRATCH as the
// one folder its tool may write to. Started by the program only.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

#include "loader/tool_library.h"
#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"
#include "runner_loop.h"
#include "sandbox.h"

#if TAVREL_RUNNER_HAS_QT
#include <QApplication>
#endif

namespace {

#if TAVREL_RUNNER_HAS_QT
// The shipped tools' dialogs need a QApplication on the thread that calls openSettings,
// as the window program has one. Made on the first dialog, not before: a runner that
// never shows one needs no display.
void ensureApplication(int& argc, char** argv) {
    static std::unique_ptr<QApplication> application;
    if (!application && QApplication::instance() == nullptr) {
        application = std::make_unique<QApplication>(argc, argv);
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return tavrel::runner::kExitUsage;
    // Before the first thread and the tool's first instruction, its own load-time code.
    const char* scratch = argc == 3 ? argv[2] : "";
    if (*scratch != '\0') ::setenv("TMPDIR", scratch, 1);
    tavrel::runner::EnterSandbox(scratch);
    tavrel::runner::EndWithTheProgram(tavrel::runner::kSocketFd);
    std::signal(SIGPIPE, SIG_IGN);
    // A tool's crash is for the program to report: the runner dies of the signal as it
    // is, whatever handler a sanitizer runtime put in place.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, SIG_DFL);
    std::optional<tavrel::ToolLibrary> library = tavrel::ToolLibrary::Load(argv[1]);
    if (!library) {
        // Said, not left to the exit status, which a tool can give as well.
        (void)tavrel::runner::SendMessage(tavrel::runner::kSocketFd,
                                          tavrel::runner::Header{tavrel::runner::Kind::CannotLoad});
        return tavrel::runner::kExitCannotLoad;
    }
#if TAVREL_RUNNER_HAS_QT
    static int qtArgc = 1;
    return tavrel::runner::Serve(tavrel::runner::kSocketFd, *library,
                                 [argv] { ensureApplication(qtArgc, argv); });
#else
    return tavrel::runner::Serve(tavrel::runner::kSocketFd, *library, {});
#endif
}
