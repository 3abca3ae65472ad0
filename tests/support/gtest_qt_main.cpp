#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A test that changes how the application behaves for every window (the text cursor's flash
// time, which tests picturing a focused box stop) puts it back however it ends: one that
// does not is named, the setting restored, and the program fails.
class SettingsPutBack final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        m_flashTime = QApplication::cursorFlashTime();
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (QApplication::cursorFlashTime() == m_flashTime)
            return;
        std::fprintf(stderr, "%s.%s left the cursor flash time changed (%d, was %d)\n",
                     test.test_suite_name(), test.name(), QApplication::cursorFlashTime(),
                     m_flashTime);
        QApplication::setCursorFlashTime(m_flashTime);
        changed = true;
    }

    bool changed = false;

private:
    int m_flashTime = 0;
};

} // namespace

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
    auto* settings = new SettingsPutBack;
    testing::UnitTest::GetInstance()->listeners().Append(settings); // the listeners own it
    const int result = RUN_ALL_TESTS();
    return result != 0 || settings->changed ? 1 : 0;
}
