// tavrel-toolrun: loads one tool library and runs its exports for the program, which
// talks to it over the socket on descriptor 3. Started by the program only.

#include <csignal>
#include <memory>
#include <optional>

#include "loader/tool_library.h"
#include "protocol/runner_messages.h"
#include "protocol/runner_socket.h"
#include "runner_loop.h"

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
    if (argc != 2) return tavrel::runner::kExitUsage;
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
