#include "propedit/Messages.h"
#include "propedit/UnsavedMark.h"
#include "tests/propedit/EditorTestSupport.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

// An editor window whose boxes differ from what it last read or wrote says so in its title;
// typing back what was there, or saving, takes the mark away.
namespace {

// The title the window system shows: the window's own with a "*" while it is modified.
QString shownTitle(QWidget* window) {
    return window->windowHandle() ? window->windowHandle()->title() : QString();
}

void expectMarked(QWidget* window, bool marked) {
    EXPECT_EQ(window->isWindowModified(), marked);
    EXPECT_EQ(shownTitle(window), plainTitle(window) + (marked ? QStringLiteral("*") : QString()));
}

class UnsavedMarkOfEachWindow : public ::testing::TestWithParam<EditorWindow> {};

TEST_P(UnsavedMarkOfEachWindow, TypingMarksTypingBackAndSavingClear) {
    const EditorWindow& window = GetParam();
    TempFolder folder;
    layFiles(folder, window);
    MessageRecorder recorder;
    std::unique_ptr<QWidget> form = showAndType(window, DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(form);
    TextBox* box = typedBox(form.get(), window);
    expectMarked(form.get(), true);

    QTest::keyClick(box, Qt::Key_Backspace);
    expectMarked(form.get(), false);

    QTest::keyClicks(box, QLatin1String(window.typed));
    expectMarked(form.get(), true);
    pressSave(form.get(), window);
    expectMarked(form.get(), false);
    EXPECT_TRUE(recorder.messages.empty());
    // Saved, the file holds the typed text: the mark followed a real write.
    bool written = false;
    for (const auto& [file, bytes] : window.files)
        written = written || folder.read(file) != bytes;
    EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(Editors, UnsavedMarkOfEachWindow, ::testing::ValuesIn(savingWindows()),
                         [](const auto& info) { return info.param.name; });

// An edit stored into a record that the boxes no longer show still marks the window, until
// the record holds again what the file holds.
TEST(UnsavedMark, AnEditOfAnotherRecordKeepsTheMark) {
    TempFolder folder;
    folder.write("Armor.dat", numberedLines("armor line ", 52));
    MessageRecorder recorder;
    frmArmor window{DataFolder(folder.path(), runBackups())};
    window.formLoad();
    window.show();
    activate(&window);
    auto* name = window.findChild<TextBox*>(QStringLiteral("txtArmor(0)"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* previous = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    expectMarked(&window, false);

    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("X"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(name->text(), QStringLiteral("armor line 5"));
    expectMarked(&window, true);

    QTest::mouseClick(previous, Qt::LeftButton);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::mouseClick(next, Qt::LeftButton);
    expectMarked(&window, false);
}

// A window just loaded from a missing file shows empty boxes, which is what it read.
TEST(UnsavedMark, AWindowOfMissingFilesStartsUnmarked) {
    TempFolder folder;
    MessageRecorder recorder;
    for (const EditorWindow& window : savingWindows()) {
        SCOPED_TRACE(window.name);
        std::unique_ptr<QWidget> form = window.open(DataFolder(folder.path(), runBackups()));
        form->show();
        expectMarked(form.get(), false);
    }
}

} // namespace
