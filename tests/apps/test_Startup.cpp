/*
 * Tests how findStartFolder picks the game folder. With --choose-folder it opens a folder dialog,
 * which a timer finds and answers. The chosen folder is remembered in a settings file under a
 * fresh configuration folder, and the next dialog opens there. A folder named on the command line,
 * absolute or relative to the current folder, is used without the dialog. isInstallFolder is
 * checked on its own at the end.
 */
#include "apps/Startup.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

const ProgramStart propertiesEditor{QStringLiteral("test"), QStringLiteral("GAME-FOLDER"),
                                    QStringLiteral("test"), DefaultFolder::ProgramFolder};

// The user's configuration folder points into a fresh folder, so the test sees every file
// the chooser writes there.
class FolderChooser : public testing::Test {
protected:
    // The game folder is kept in canonical form, because the dialog's folder and the results are
    // compared after resolving links, for example when the temporary folder lies behind a symbolic
    // link.
    FolderChooser() : m_previous(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QDir(games.path()).mkpath(QStringLiteral("game"));
        game = QFileInfo(games.path() + QStringLiteral("/game")).canonicalFilePath();
    }
    ~FolderChooser() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    // Runs the start with the command line and answers the folder chooser as it appears;
    // what the chooser showed is kept in `seen`.
    StartFolder start(std::vector<QByteArray> arguments,
                      const std::function<void(QFileDialog*)>& answer) {
        // The pointers point into the by-value arguments, which outlive the findStartFolder call.
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        // findStartFolder shows the dialog modally, so the answer can only come from a timer that
        // fires inside the dialog's event loop. The timer checks every 10 ms until a visible
        // QFileDialog is the active modal widget.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // The timer stops before answering, so a dialog is answered only once.
            poll.stop();
            seen = Seen{true, dialog->windowTitle(),
                        QFileInfo(dialog->directory().path()).canonicalFilePath()};
            answer(dialog);
        });
        poll.start();
        // Reset before the call, so a start that shows no dialog leaves shown false.
        seen = Seen{};
        return findStartFolder(propertiesEditor, static_cast<int>(argv.size()), argv.data());
    }

    struct Seen {
        bool shown = false;
        QString title;
        QString startFolder;
    } seen;
    TempFolder config;
    TempFolder games;
    QString game;

private:
    QByteArray m_previous;
};

TEST_F(FolderChooser, CancelEndsWithNothingWritten) {
    const StartFolder result =
        start({"kelvarn", "--choose-folder"}, [](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Choose the game folder"));
    EXPECT_EQ(seen.startFolder, QFileInfo(QDir::homePath()).canonicalFilePath());
    EXPECT_FALSE(result.found());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(config.entries(), QStringList());
    EXPECT_EQ(QDir(game).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(FolderChooser, TheChosenFolderIsUsedAndTheNextChoiceStartsThere) {
    const auto choose = [this](QFileDialog* dialog) {
        dialog->setDirectory(games.path());
        dialog->selectFile(game);
        // What the dialog's Choose button does.
        QMetaObject::invokeMethod(dialog, "accept");
    };
    const StartFolder first = start({"kelvarn", "--choose-folder"}, choose);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(first.folder, game);
    EXPECT_EQ(QSettings(rememberedFoldersFile(), QSettings::IniFormat).value("LastFolder"), game);
    // Remembering the folder makes exactly one entry in the configuration folder.
    EXPECT_EQ(config.entries(), QStringList{QStringLiteral("kelvarn")});

    // The next start asks in the folder chosen before; Cancel keeps what was remembered.
    const StartFolder second =
        start({"kelvarn", "--choose-folder"}, [](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.startFolder, game);
    EXPECT_FALSE(second.found());
    EXPECT_EQ(QSettings(rememberedFoldersFile(), QSettings::IniFormat).value("LastFolder"), game);
    // Nothing was written into the game folder.
    EXPECT_EQ(QDir(game).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(FolderChooser, AFolderOnTheCommandLineIsUsedWithoutAsking) {
    const QByteArray relative = QByteArray("game");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(games.path()));
    const StartFolder named =
        start({"kelvarn", QFile::encodeName(game)}, [](QFileDialog* dialog) { dialog->reject(); });
    const StartFolder relativeNamed =
        start({"kelvarn", relative}, [](QFileDialog* dialog) { dialog->reject(); });
    // The current folder is put back before the expectations, so later tests run where they
    // started.
    QDir::setCurrent(previous);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(named.folder, game);
    EXPECT_EQ(relativeNamed.folder, game);
    EXPECT_TRUE(config.entries().isEmpty());
}

TEST(InstallFolder, OnlyTheFoldersTheProgramsAreInstalledInto) {
    TempFolder folder;
    // A fresh folder, the test binary's own folder, and an empty path are none of them install
    // folders.
    EXPECT_FALSE(isInstallFolder(folder.path()));
    EXPECT_FALSE(isInstallFolder(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(isInstallFolder(QString()));
    // The package puts its programs here, whatever prefix the build was configured for.
    if (QFileInfo(QStringLiteral("/usr/bin")).isDir()) {
        EXPECT_TRUE(isInstallFolder(QStringLiteral("/usr/bin/")));
    }
}

} // namespace
