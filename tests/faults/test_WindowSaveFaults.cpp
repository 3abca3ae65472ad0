#include "Interpose.h"
#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/frmArmor.h"
#include "propedit/frmDefaults.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmLevel.h"
#include "propedit/frmMixedDrinks.h"
#include "propedit/frmMonster.h"
#include "propedit/frmWeapon.h"
#include "store/DataFolder.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using faults::Call;

namespace {

std::string numbered(const std::string& stem, int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += stem + std::to_string(i) + "\r\n";
    return bytes;
}

std::string numbers(int count, int value) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += " " + std::to_string(value + i) + "\r\n";
    return bytes;
}

// A window that writes, the files it writes with their bytes before the test, the box the
// test types into and the button that saves.
struct WindowCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> make;
    const char* box;
    const char* typed; // what the test types at the end of the box
    const char* saveButton;
    bool hidesOnSave;
    bool choosesFromList; // the monster editor shows nothing until a monster is chosen
};

// A case prints as its name in the log.
void PrintTo(const WindowCase& window, std::ostream* out) {
    *out << window.name;
}

template <typename W> std::unique_ptr<QWidget> loaded(const DataFolder& folder) {
    auto window = std::make_unique<W>(folder);
    window->formLoad();
    return window;
}

std::vector<WindowCase> windows() {
    return {
        {"Armor",
         {{"Armor.dat", numbered("armor line ", 52)}},
         loaded<frmArmor>,
         "txtArmor(1)",
         "Q",
         "Command3",
         true,
         false},
        {"Weapon",
         {{"Weapon.dat", numbered("weapon line ", 71 * 8)}},
         loaded<frmWeapon>,
         "txtWeapon(1)",
         "Q",
         "Command3",
         true,
         false},
        {"Monster",
         {{"Monster Names.dat", numbered("monster ", 3)},
          {"New Monster.dat", numbered("monster field ", 12)}},
         loaded<frmMonster>,
         // The name, which both files hold: a file whose bytes stay is not replaced.
         "txtMonster(0)",
         "Q",
         "Command1",
         true,
         true},
        {"Level",
         {{"Level.dat", numbered("level ", 20)}},
         loaded<frmLevel>,
         "txtLevel(0)",
         "Q",
         "cmdOK",
         true,
         false},
        {"Drinks",
         {{"Drinks.dat", numbered("drink ", 16)}},
         loaded<frmDrinks>,
         "Text1(0)",
         "Q",
         "cmdOK",
         true,
         false},
        {"MixedDrinks",
         {{"Drinks Value.dat", numbers(97 * 7, -300)}},
         loaded<frmMixedDrinks>,
         "txtMixed(0)",
         "Q",
         "Command3",
         false,
         false},
        {"Defaults",
         {{"Defaults.dat", numbers(26, 10)}},
         loaded<frmDefaults>,
         "txtMinAge",
         "7",
         "cmdOk",
         true,
         false},
    };
}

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

std::vector<std::tuple<WindowCase, Fault>> windowsAndFaults() {
    std::vector<std::tuple<WindowCase, Fault>> cases;
    for (const WindowCase& window : windows())
        for (const Fault& fault : windowFaults)
            if (fault.call != Call::Rename || fault.nth <= static_cast<int>(window.files.size()))
                cases.emplace_back(window, fault);
    return cases;
}

class WindowSaveFaults : public testing::TestWithParam<std::tuple<WindowCase, Fault>> {
protected:
    void SetUp() override {
        setMessageSink([this](const QString& text) { messages << text; });
    }
    void TearDown() override {
        faults::disarm();
        setMessageSink({});
    }
    QStringList messages;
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
    std::unique_ptr<QWidget> form = window.make(DataFolder(folder.path()));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    if (window.choosesFromList) {
        auto* list = form->findChild<QListView*>(QStringLiteral("List1"));
        ASSERT_TRUE(list && list->model()->rowCount() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    }
    auto* box = form->findChild<TextBox*>(QLatin1String(window.box));
    auto* save = form->findChild<QPushButton*>(QLatin1String(window.saveButton));
    ASSERT_TRUE(box && save);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QLatin1String(window.typed));
    const std::string typed = box->bytes();
    ASSERT_FALSE(typed.empty());

    faults::watch(folder.path());
    faults::shortWrites(fault.inPieces);
    faults::failNth(fault.call, fault.nth, ENOSPC);
    QTest::mouseClick(save, Qt::LeftButton);
    const int reached = faults::callsOf(fault.call);
    faults::disarm();
    ASSERT_GE(reached, fault.nth) << "the save never reached the fault";

    for (const auto& [name, bytes] : window.files)
        EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(folder.entries(), before);
    ASSERT_EQ(messages.size(), 1);
    bool named = false;
    for (const auto& [name, bytes] : window.files)
        named = named || messages[0].contains(QString::fromStdString(name));
    EXPECT_TRUE(named) << messages[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(box->bytes(), typed);

    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->isVisible(), !window.hidesOnSave);
    std::string trimmed = typed;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    const std::optional<std::string> written = folder.read(window.files.back().first);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(trimmed), std::string::npos) << "the kept edit was not written";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSaveFaults, testing::ValuesIn(windowsAndFaults()),
                         [](const testing::TestParamInfo<std::tuple<WindowCase, Fault>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
