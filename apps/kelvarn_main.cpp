#include "Startup.h"
#include "propedit/Look.h"
#include "propedit/frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window caption, and the captions are the
    // game's own ("Kelvarn Editor"). Message boxes take the application name instead.
    QApplication::setApplicationName(QStringLiteral("Kelvarn"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kelvarn"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/propedit/Kelvarn.xpm")));

    const StartFolder start = findStartFolder(
        {QStringLiteral("Switches the options of a Kelvarn game and edits its tables."),
         QStringLiteral("GAME-FOLDER"),
         QStringLiteral("The game's folder; without one, the folder of this program file."),
         DefaultFolder::ProgramFolder},
        argc, argv);
    if (!start.found())
        return start.exitStatus;

    useClassicLook();
    frmMain window{DataFolder(start.folder)};
    window.formLoad();
    window.show();
    return app.exec();
}
