#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One application object for every test; windows go to the offscreen platform unless the
// developer asked for another.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Saves keep backups under the state folder: a test run keeps them in a folder of its own,
    // never among the operator's.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
