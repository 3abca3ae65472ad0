#include "GameFolderGuard.h"
#include "Startup.h"
#include "look/Accessibility.h"
#include "look/Look.h"
#include "propedit/frmMain.h"
#include "store/DataFolder.h"
#include "store/SaveJournal.h"

#include <QApplication>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <optional>

int main(int argc, char* argv[]) {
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
    QString folderAhead;
    if (const auto ended = answerBeforeDisplay(program, argc, argv, &folderAhead))
        return *ended;
    // A game folder may hold a BBS's uploads by the hundred thousand; the listing that the
    // look-ups of absent files need is taken while the toolkit starts.
    if (!folderAhead.isEmpty())
        DataFolder::listAhead(folderAhead);

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("kelvarn"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/propedit/Kelvarn.xpm")));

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
    // the files, and the operator hears once what was put back.
    if (const QString recovered = recoverUnfinishedSaves(*folder); !recovered.isEmpty())
        QMessageBox::information(nullptr, QApplication::applicationName(), recovered);

    frmMain window{DataFolder(*folder)};
    window.formLoad();
    window.show();
    return app.exec();
}
