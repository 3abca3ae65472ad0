#include "GameFolderGuard.h"
#include "Startup.h"
#include "look/Accessibility.h"
#include "look/Look.h"
#include "propedit/ProgramIcon.h"
#include "propedit/frmMain.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/SaveRecovery.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <optional>

int main(int argc, char* argv[]) {
    // The files this run changes are backed up in one folder, named by the time it started.
    Backups backups(QDateTime::currentDateTimeUtc());
    // Named before anything runs: the help, version and problems name the program. No
    // display name: Qt would append it to every window caption, and the captions are the
    // game's own ("Kelvarn Editor"). Message boxes take the application name instead.
    QCoreApplication::setApplicationName(QStringLiteral("Kelvarn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARN_VERSION));
    const ProgramStart program{
        QStringLiteral("Switches the options of a Kelvarn game and edits its tables."),
        QStringLiteral("GAME-FOLDER"),
        QStringLiteral("The game's folder; without one, the folder of this program file."),
        DefaultFolder::ProgramFolder};
    if (const auto ended = answerBeforeDisplay(program, argc, argv))
        return *ended;

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("kelvarn"));
    QApplication::setWindowIcon(programIcon());

    const StartFolder start = findStartFolder(program, argc, argv);
    if (!start.found())
        return start.exitStatus;

    useClassicLook();
    exposeWindowsAsFrames();
    const std::optional<QString> folder =
        confirmGameFolder(start.folder, []() -> std::optional<QString> {
            QSettings remembered(rememberedFoldersFile(), QSettings::IniFormat);
            const StartFolder chosen = chooseFolder(remembered);
            return chosen.found() ? std::optional(chosen.folder) : std::nullopt;
        });
    if (!folder)
        return 0;
    const FolderLock lock = lockGameFolder(*folder);
    if (!lock.goOn)
        return 0;
    // A save of this folder cut off by a kill or a power loss is resolved before anything reads
    // the files, and the operator hears once what was put back. The temporary files of saves
    // cut off before they wrote a note are only clutter: they are looked for once the window
    // is up, since that waits for the listing of a crowded folder, unless there is a message
    // to give anyway.
    const QStringList undone = recoverFromNote(*folder, backups);
    const auto tell = [&folder](const QStringList& done) {
        if (const QString message = cutOffSavesMessage(*folder, done); !message.isEmpty())
            QMessageBox::information(nullptr, QApplication::applicationName(), message);
    };
    if (!undone.isEmpty())
        tell(undone + removeFilesOfCutOffSaves(*folder));

    frmMain window{DataFolder(*folder, backups)};
    window.formLoad();
    window.show();
    if (undone.isEmpty())
        QTimer::singleShot(0, &window, [&tell, &folder] {
            QGuiApplication::sync();
            tell(removeFilesOfCutOffSaves(*folder));
        });
    return app.exec();
}
