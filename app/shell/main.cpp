// Tavrel, the window program.

#include <QApplication>

#include "shell/application.h"

int main(int argc, char** argv) {
    // The toolkit takes its own options (display, platform); Tavrel reads none.
    QApplication toolkit(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    tavrel::Application program;
    program.StartUp();
    program.RunEventLoop();
    program.Shutdown();
    return 0;
}
