#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One application object for every test; windows go to the offscreen platform unless the
// developer asked for another.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Saves keep backups under the state folder and the folder chooser writes under the
    // config folder: a test program keeps a home and base folders of its own, never touching
    // the operator's. The programs it starts inherit them.
    QTemporaryDir home;
    const QByteArray homePath = QFile::encodeName(home.path());
    for (const char* folder : {"/state", "/config", "/runtime"})
        QDir().mkdir(home.path() + QLatin1String(folder));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", homePath);
    qputenv("XDG_STATE_HOME", homePath + "/state");
    qputenv("XDG_CONFIG_HOME", homePath + "/config");
    qputenv("XDG_RUNTIME_DIR", homePath + "/runtime");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
