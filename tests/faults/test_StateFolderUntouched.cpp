#include "tests/support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Every entry under the folder with its size and modification time.
QStringList snapshotOf(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) +
                       QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// The test programs whose cases save and delete game files through the run's own backups
// (and the fuzz checks, which save too) are started with only a home, as from a shell: the
// home's state and config folders stay exactly as they were.
TEST(StateFolderUntouched, SavingTestProgramsWriteNothingIntoTheHome) {
    TempFolder home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".local/state/kelvarn/backups")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config/kelvarn")));
    home.write(".local/state/kelvarn/backups/marker", "the operator's\r\n");
    home.write(".config/kelvarn/folders.conf", "[folders]\r\n");
    const QStringList before = snapshotOf(home.path());
    for (const QString& program :
         {QStringLiteral(BACKUPS_TEST_PROGRAM), QStringLiteral(FUZZ_REPLAY_PROGRAM)}) {
        SCOPED_TRACE(program.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            environment.remove(QLatin1String(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("timeout"), {QStringLiteral("600"), program});
        ASSERT_TRUE(process.waitForFinished(660000));
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << output.right(2000).toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ]")) << output.right(2000).toStdString();
    }
    EXPECT_EQ(snapshotOf(home.path()), before);
}

} // namespace
