#include "Startup.h"
#include "dungeon/TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Named before anything runs: the help, version and problems name the program. The
    // application name is what the system shows for the program. No display name is set:
    // Qt would append it to every window title, and the window's caption must read exactly
    // as the window sets it.
    QCoreApplication::setApplicationName(TfrmMain::applicationTitle());
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARN_VERSION));
    const ProgramStart program{
        QStringLiteral("Shows a dungeon of a Kelvarn game as a 10 by 10 grid."),
        QStringLiteral("FOLDER"),
        QStringLiteral("The folder of the dungeon files; without one, the current folder."),
        DefaultFolder::CurrentFolder};
    if (const auto ended = answerBeforeDisplay(program, argc, argv))
        return *ended;

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("kelvarn-dungeon-editor"));

    const StartFolder start = findStartFolder(program, argc, argv);
    if (!start.found())
        return start.exitStatus;

    TfrmMain window(start.folder);
    window.showMaximized();
    return app.exec();
}
