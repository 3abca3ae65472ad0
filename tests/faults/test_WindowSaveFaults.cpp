#include "Interpose.h"
#include "propedit/Messages.h"
#include "store/DataFolder.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/SavingWindows.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using faults::Call;

namespace {

struct Fault {
    const char* name;
    Call call;
    int nth;
    bool inPieces;
};

// A case prints as its name in the log.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

const Fault windowFaults[] = {
    {"AtTheFirstByte", Call::Write, 1, false},
    {"InTheMiddle", Call::Write, 2, true},
    {"AtTheFinalReplacement", Call::Rename, 1, false},
    // Only for the monster editor, which replaces two files.
    {"AtTheSecondReplacement", Call::Rename, 2, false},
};

std::vector<std::tuple<SavingWindow, Fault>> windowsAndFaults() {
    std::vector<std::tuple<SavingWindow, Fault>> cases;
    for (const SavingWindow& window : savingWindows())
        for (const Fault& fault : windowFaults)
            if (fault.call != Call::Rename || fault.nth <= static_cast<int>(window.files.size()))
                cases.emplace_back(window, fault);
    return cases;
}

class WindowSaveFaults : public testing::TestWithParam<std::tuple<SavingWindow, Fault>>,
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
    for (const auto& [name, bytes] : window.files)
        folder.write(name, bytes);
    const QStringList before = folder.entries();
    const std::unique_ptr<QWidget> form = showAndType(window, DataFolder(folder.path()));
    ASSERT_TRUE(form);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    TextBox* box = typedBox(form.get(), window);
    const std::string typed = box->bytes();
    ASSERT_FALSE(typed.empty());

    faults::watch(folder.path());
    faults::shortWrites(fault.inPieces);
    faults::failNth(fault.call, fault.nth, ENOSPC);
    pressSave(form.get(), window);
    const int reached = faults::callsOf(fault.call);
    faults::disarm();
    ASSERT_GE(reached, fault.nth) << "the save never reached the fault";

    for (const auto& [name, bytes] : window.files)
        EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(folder.entries(), before);
    ASSERT_EQ(messages.size(), 1);
    // The message names the file the fault struck: a window writes its files in the order of
    // its table row and replaces them in that order (the monster names before their records),
    // and the faulty writes all fall on the first file, which is written first.
    const std::size_t struck = fault.call == Call::Rename ? std::size_t(fault.nth - 1) : 0;
    const QString path = folder.pathOf(window.files[struck].first);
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
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSaveFaults, testing::ValuesIn(windowsAndFaults()),
                         [](const testing::TestParamInfo<std::tuple<SavingWindow, Fault>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
