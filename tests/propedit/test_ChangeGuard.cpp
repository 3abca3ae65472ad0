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
#include "tests/support/QuestionAnswerer.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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

template <typename W> std::unique_ptr<QWidget> loaded(const DataFolder& folder) {
    auto window = std::make_unique<W>(folder);
    window->formLoad();
    return window;
}

// A window, its files, the one another program changes, the box typed into and the button
// (or key) that saves.
struct GuardedWindow {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> make;
    const char* changedFile;
    const char* box;
    const char* saveButton; // nullptr: Escape saves
    bool hidesOnSave;
    bool choosesFromList;
};

const std::vector<GuardedWindow>& guardedWindows() {
    static const std::vector<GuardedWindow> windows = {
        {"Armor",
         {{"Armor.dat", numbered("armor ", 52)}},
         loaded<frmArmor>,
         "Armor.dat",
         "txtArmor(1)",
         "Command3",
         true,
         false},
        {"Weapon",
         {{"Weapon.dat", numbered("weapon ", 71 * 8)}},
         loaded<frmWeapon>,
         "Weapon.dat",
         "txtWeapon(1)",
         "Command3",
         true,
         false},
        {"MonsterNames",
         {{"Monster Names.dat", numbered("monster ", 3)},
          {"New Monster.dat", numbered("field ", 12)}},
         loaded<frmMonster>,
         "Monster Names.dat",
         "txtMonster(1)",
         "Command1",
         true,
         true},
        {"MonsterRecords",
         {{"Monster Names.dat", numbered("monster ", 3)},
          {"New Monster.dat", numbered("field ", 12)}},
         loaded<frmMonster>,
         "New Monster.dat",
         "txtMonster(1)",
         "Command1",
         true,
         true},
        {"Level",
         {{"Level.dat", numbered("level ", 20)}},
         loaded<frmLevel>,
         "Level.dat",
         "txtLevel(0)",
         "cmdOK",
         true,
         false},
        {"DrinksByEscape",
         {{"Drinks.dat", numbered("drink ", 16)}},
         loaded<frmDrinks>,
         "Drinks.dat",
         "Text1(0)",
         nullptr,
         true,
         false},
        {"MixedDrinks",
         {{"Drinks Value.dat", numbers(97 * 7, -300)}},
         loaded<frmMixedDrinks>,
         "Drinks Value.dat",
         "txtMixed(0)",
         "Command3",
         false,
         false},
        {"Defaults",
         {{"Defaults.dat", numbers(26, 10)}},
         loaded<frmDefaults>,
         "Defaults.dat",
         "txtMinAge",
         "cmdOk",
         true,
         false},
    };
    return windows;
}

enum class Answer { Unchanged, Cancel, Escape, CloseBox, Overwrite };

struct GuardCase {
    GuardedWindow window;
    Answer answer;
};

const char* answerName(Answer answer) {
    switch (answer) {
    case Answer::Unchanged:
        return "NothingChangedNothingAsked";
    case Answer::Cancel:
        return "Cancel";
    case Answer::Escape:
        return "Escape";
    case Answer::CloseBox:
        return "CloseBox";
    case Answer::Overwrite:
        return "Overwrite";
    }
    return "";
}

std::vector<GuardCase> guardCases() {
    std::vector<GuardCase> cases;
    for (const GuardedWindow& window : guardedWindows())
        for (Answer answer : {Answer::Unchanged, Answer::Cancel, Answer::Escape, Answer::CloseBox,
                              Answer::Overwrite})
            cases.push_back({window, answer});
    return cases;
}

void PrintTo(const GuardCase& c, std::ostream* out) {
    *out << c.window.name << ", " << answerName(c.answer);
}

class ChangeGuardTest : public testing::TestWithParam<GuardCase> {
protected:
    void SetUp() override {
        setMessageSink([this](const QString& text) { messages << text; });
    }
    void TearDown() override { setMessageSink({}); }
    QStringList messages;
};

// The game changes a file while the window is open: OK asks before overwriting it, naming
// the file; Cancel (also Escape and the close box, and the default) writes nothing and keeps
// the window with its edits; Overwrite writes the window's values. Unchanged, nothing is asked.
TEST_P(ChangeGuardTest, AChangedFileIsOverwrittenOnlyWhenTheOperatorSaysSo) {
    const auto& [window, answer] = GetParam();
    TempFolder folder;
    for (const auto& [name, bytes] : window.files)
        folder.write(name, bytes);
    std::unique_ptr<QWidget> form = window.make(DataFolder(folder.path()));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    if (window.choosesFromList) {
        auto* list = form->findChild<QAbstractItemView*>(QStringLiteral("List1"));
        ASSERT_TRUE(list && list->model()->rowCount() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    }
    auto* box = form->findChild<TextBox*>(QLatin1String(window.box));
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("7"));
    const std::string typed = box->bytes();

    const std::string gameBytes = "changed by the game\r\n";
    if (answer != Answer::Unchanged)
        folder.write(window.changedFile, gameBytes);
    std::map<std::string, std::optional<std::string>> before;
    for (const auto& [name, bytes] : window.files)
        before[name] = folder.read(name);

    QString defaultButton;
    QuestionAnswerer answering([&](QMessageBox* question) {
        defaultButton = question->defaultButton() ? question->defaultButton()->text() : QString();
        switch (answer) {
        case Answer::Escape:
            QTest::keyClick(question, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            question->close();
            break;
        case Answer::Overwrite:
            QuestionAnswerer::pressing(QStringLiteral("&Overwrite"))(question);
            break;
        default:
            QTest::keyClick(question, Qt::Key_Return); // the default button
        }
    });
    if (window.saveButton)
        QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(window.saveButton)),
                          Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key_Escape);
    const QStringList& questions = answering.texts;

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    if (answer == Answer::Unchanged) {
        EXPECT_TRUE(questions.isEmpty());
    } else {
        ASSERT_EQ(questions.size(), 1) << "the pair is asked about once";
        EXPECT_TRUE(questions[0].contains(QLatin1String(window.changedFile)))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QStringLiteral("changed by another program")));
        EXPECT_EQ(defaultButton, QStringLiteral("Cancel"));
    }
    const bool written = answer == Answer::Unchanged || answer == Answer::Overwrite;
    if (written) {
        EXPECT_EQ(form->isVisible(), !window.hidesOnSave);
        std::string trimmed = typed;
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        const std::optional<std::string> saved = folder.read(window.files.back().first);
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find(trimmed), std::string::npos);
        EXPECT_EQ(saved->find(gameBytes), std::string::npos);
    } else {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(box->bytes(), typed);
        for (const auto& [name, bytes] : window.files)
            EXPECT_EQ(folder.read(name), before[name]) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ChangeGuardTest, testing::ValuesIn(guardCases()),
                         [](const testing::TestParamInfo<GuardCase>& info) {
                             return std::string(info.param.window.name) + "_" +
                                    answerName(info.param.answer);
                         });

} // namespace
