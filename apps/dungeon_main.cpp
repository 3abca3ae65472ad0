#include "Startup.h"
#include "dungeon/TfrmMain.h"
#include "look/Accessibility.h"
#include "look/Look.h"
#include "store/Backups.h"
#include "store/SaveRecovery.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    // The files this run changes are backed up in one folder, named by the time it started.
    Backups backups(QDateTime::currentDateTimeUtc());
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

    // A save of this folder cut off by a kill or a power loss is resolved before anything reads
    // the files, and the operator hears once what was put back.
    if (const QString recovered = recoverUnfinishedSaves(start.folder, backups);
        !recovered.isEmpty())
        QMessageBox::information(nullptr, QApplication::applicationName(), recovered);

    // Every window of the program in the classic font, as the properties editor's: the
    // toolkit lays out each text box first in the application's font, so a desktop font
    // besides the classic one would be loaded for the grid's boxes alone.
    useClassicLook();
    exposeWindowsAsFrames();
    TfrmMain window(start.folder, backups);
    window.showMaximized();
    return app.exec();
}
