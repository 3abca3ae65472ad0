// What every window that writes game files does with the typed text when its close box is
// pressed, or when a folder stands where one of its files belongs.
#include "EditorTestSupport.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Any question fails the test, and Escape then takes it away.
void askNothing(QDialog& box) {
    ADD_FAILURE() << "asked: " << QuestionAnswerer::labelTexts(box).toStdString();
    QTest::keyClick(&box, Qt::Key_Escape);
}

class CloseBoxOfEachWindow : public testing::TestWithParam<EditorWindow>,
                             protected MessageRecorder {};

// The close box asks nothing, writes nothing and unloads the window, typed text and all; the
// next showing loads it anew from what its files hold then.
TEST_P(CloseBoxOfEachWindow, WritesNothingAndTheNextShowingReadsTheFiles) {
    const EditorWindow& window = GetParam();
    TempFolder folder;
    layFiles(folder, window);
    const QStringList before = folder.entries();
    QuestionAnswerer answering(askNothing);
    const std::unique_ptr<ShownSlot> slot = window.slot(DataFolder(folder.path(), runBackups()));
    QWidget* form = slot->show();
    ASSERT_TRUE(showAndTypeAgain(form, window));
    ASSERT_TRUE(form->isWindowModified());

    form->close();
    letClosedWindowsGo();
    EXPECT_EQ(slot->window(), nullptr) << "still loaded after its close box";
    for (const auto& [name, bytes] : window.files)
        EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(folder.entries(), before);

    // The game rewrites the line the box showed in the meantime.
    const auto& [file, bytes] = window.files.front();
    folder.write(file, withLine(bytes, window.boxLine, " 42"));
    form = slot->show();
    ASSERT_TRUE(showAndChoose(form, window));
    EXPECT_EQ(typedBox(form, window)->bytes(), " 42");
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseBoxOfEachWindow, testing::ValuesIn(savingWindows()),
                         [](const testing::TestParamInfo<EditorWindow>& info) {
                             return info.param.name;
                         });

// A folder stands in the place of the window's last file: already when the window loads
// (said then), or put there after the load (the save then asks about the file that is gone,
// and the operator writes it again). The save cannot write it: the operator is told, naming the
// file, and the window stays with the typed text; no file changes.
enum class Since { TheLoad, AfterTheLoad };

const char* sinceName(Since since) {
    return since == Since::TheLoad ? "SinceTheLoad" : "AfterTheLoad";
}

void PrintTo(Since since, std::ostream* out) {
    *out << sinceName(since);
}

using FolderCase = std::tuple<EditorWindow, Since>;

class FolderInAFilesPlace : public testing::TestWithParam<FolderCase>, protected MessageRecorder {};

TEST_P(FolderInAFilesPlace, TheSaveIsRefusedAndTheWindowKeepsTheEdit) {
    const auto& [window, since] = GetParam();
    const std::string taken = window.files.back().first;
    TempFolder folder;
    layFiles(folder, window);
    const auto putFolder = [&] {
        ASSERT_TRUE(QFile::remove(folder.pathOf(taken)));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromStdString(taken)));
    };
    if (since == Since::TheLoad)
        putFolder();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList kept = folder.entries();
    std::vector<std::optional<std::string>> others;
    for (const auto& [name, bytes] : window.files)
        others.push_back(folder.read(name));

    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(form);
    const std::string typed = typedBox(form.get(), window)->bytes();
    const QString said = folder.pathOf(taken) + QStringLiteral(": ");
    if (since == Since::TheLoad) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(said)) << messages[0].toStdString();
        messages.clear();
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        putFolder();
        ASSERT_TRUE(QFileInfo(folder.pathOf(taken)).isDir());
    }

    QuestionAnswerer answering(since == Since::TheLoad
                                   ? QuestionAnswerer::Answer(askNothing)
                                   : QuestionAnswerer::pressing(QStringLiteral("&Write It Again")));
    pressSave(form.get(), window);
    EXPECT_EQ(answering.texts.size(), since == Since::TheLoad ? 0 : 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(said)) << messages[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(typedBox(form.get(), window)->bytes(), typed);
    EXPECT_TRUE(QFileInfo(folder.pathOf(taken)).isDir());
    EXPECT_EQ(folder.entries(), kept);
    for (std::size_t file = 0; file + 1 < window.files.size(); ++file)
        EXPECT_EQ(folder.read(window.files[file].first), others[file]) << window.files[file].first;
}

INSTANTIATE_TEST_SUITE_P(Windows, FolderInAFilesPlace,
                         testing::Combine(testing::ValuesIn(savingWindows()),
                                          testing::Values(Since::TheLoad, Since::AfterTheLoad)),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                             return std::get<0>(info.param).name + "_" +
                                    sinceName(std::get<1>(info.param));
                         });

} // namespace
