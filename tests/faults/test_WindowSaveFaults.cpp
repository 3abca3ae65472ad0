#include "Interpose.h"
#include "propedit/Messages.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using faults::Call;

namespace {

// A failing system call (the nth of its kind), or a file size limit that lets the save write
// only the files before `struck` and a few bytes more, as a full disk does. A rename is
// counted among those onto the window's files, or onto the file named `on`.
struct Fault {
    const char* name;
    Call call;
    int nth;
    bool inPieces;
    bool pastSizeLimit;
    std::size_t struck;
    const char* on = nullptr;
};

// A case prints as its name in the log.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

const Fault windowFaults[] = {
    {"AtTheFirstByte", Call::Write, 1, false, false, 0},
    {"InTheMiddle", Call::Write, 2, true, false, 0},
    {"AtTheFinalReplacement", Call::Rename, 1, false, false, 0},
    {"PastTheFileSizeLimit", Call::Write, 1, false, true, 0},
    // Only for the monster editor, which writes and replaces two files.
    {"AtTheSecondReplacement", Call::Rename, 2, false, false, 0},
    {"PastTheFileSizeLimitInTheSecondFile", Call::Write, 1, false, true, 1},
    // A window that saves two files notes the save first; a full disk there saves neither,
    // and the operator is told of the first file.
    {"AtTheNoteOfTheSave", Call::Rename, 1, false, false, 0, ".kelvarn-unfinished-save"},
};

// Which file the fault strikes: a window writes its files in the order of its table row and
// replaces them in that order (the monster names before their records), and the faulty writes
// all fall on the first file, which is written first.
std::size_t struckFile(const Fault& fault) {
    if (fault.pastSizeLimit || fault.on)
        return fault.struck;
    return fault.call == Call::Rename ? std::size_t(fault.nth - 1) : 0;
}

// Room for the files before the struck one, a few bytes over what typing adds to them.
rlim_t roomBefore(const EditorWindow& window, std::size_t struck) {
    rlim_t room = 8;
    // Each file kept also adds its line to the run's B2SUMS.
    for (std::size_t file = 0; file < struck; ++file)
        room += window.files[file].second.size() +
                Backups::hashLine(QByteArray(32, '\0'), window.files[file].first).size();
    return room;
}

std::vector<std::tuple<EditorWindow, Fault>> windowsAndFaults() {
    std::vector<std::tuple<EditorWindow, Fault>> cases;
    for (const EditorWindow& window : savingWays())
        for (const Fault& fault : windowFaults)
            if (struckFile(fault) < window.files.size() && (!fault.on || window.files.size() > 1))
                cases.emplace_back(window, fault);
    return cases;
}

class WindowSaveFaults : public testing::TestWithParam<std::tuple<EditorWindow, Fault>>,
                         protected MessageRecorder {
protected:
    void TearDown() override { faults::disarm(); }
};

// The save fails: every file it would have written keeps its bytes, nothing is left beside
// them, the operator is told which file, and the window stays with the typed text, so the
// next OK, with the fault gone, writes it.
TEST_P(WindowSaveFaults, FilesStayTheOperatorIsToldAndTheEditIsKept) {
    const auto& [window, fault] = GetParam();
    TempFolder folder;
    layFiles(folder, window);
    const QStringList before = folder.entries();
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(form);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    TextBox* box = typedBox(form.get(), window);
    const std::string typed = box->bytes();
    ASSERT_FALSE(typed.empty());

    if (fault.pastSizeLimit) {
        const FileSizeLimit full(roomBefore(window, fault.struck));
        pressSave(form.get(), window);
    } else {
        faults::watch(folder.path());
        faults::shortWrites(fault.inPieces);
        if (fault.call == Call::Rename) {
            std::vector<std::string> onto;
            for (const auto& file : window.files)
                onto.push_back(file.first);
            faults::onlyOn(Call::Rename, fault.on ? std::vector<std::string>{fault.on} : onto);
        }
        faults::failNth(fault.call, fault.nth, ENOSPC);
        pressSave(form.get(), window);
        const int reached = faults::callsOf(fault.call);
        faults::disarm();
        ASSERT_GE(reached, fault.nth) << "the save never reached the fault";
    }

    for (const auto& [name, bytes] : window.files)
        EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(folder.entries(), before);
    ASSERT_EQ(messages.size(), 1);
    // The message names the file the fault struck.
    const QString path = folder.pathOf(window.files[struckFile(fault)].first);
    EXPECT_TRUE(messages[0].startsWith(path + QLatin1Char(':')))
        << messages[0].toStdString() << " does not start with " << path.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(box->bytes(), typed);

    pressSave(form.get(), window);
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->isVisible(), !window.hidesOnSave);
    std::string trimmed = typed;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    const std::optional<std::string> written = folder.read(window.files.back().first);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(trimmed), std::string::npos) << "the kept edit was not written";
    // The files are what a save without a fault writes.
    for (const auto& [name, bytes] : writtenAfterTyping(window))
        EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSaveFaults, testing::ValuesIn(windowsAndFaults()),
                         [](const testing::TestParamInfo<std::tuple<EditorWindow, Fault>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
