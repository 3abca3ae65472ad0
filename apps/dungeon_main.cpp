#include "Startup.h"
#include "dungeon/TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application name is what the system shows for the program. No display name is
    // set: Qt would append it to every window title, and the window's caption must read
    // exactly as the window sets it.
    QApplication::setApplicationName(TfrmMain::applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(KELVARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kelvarn-dungeon-editor"));

    const StartFolder start = findStartFolder(
        {QStringLiteral("Shows a dungeon of a Kelvarn game as a 10 by 10 grid."),
         QStringLiteral("FOLDER"),
         QStringLiteral("The folder of the dungeon files; without one, the current folder."),
         DefaultFolder::CurrentFolder},
        argc, argv);
    if (!start.found())
        return start.exitStatus;

    TfrmMain window(start.folder);
    window.showMaximized();
    return app.exec();
}
