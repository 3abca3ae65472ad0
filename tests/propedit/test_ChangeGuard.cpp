#include "propedit/ChangeGuard.h"
#include "propedit/Messages.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window that saves, and the one of its files that another program changes.
struct GuardedWindow {
    EditorWindow window;
    std::string changedFile;
};

// The file's name without what is no letter or digit: "Monster Names.dat" -> "MonsterNames".
std::string stemOf(const std::string& file) {
    std::string stem;
    for (char c : file.substr(0, file.rfind('.')))
        if (std::isalnum(static_cast<unsigned char>(c)))
            stem += c;
    return stem;
}

// Each saving window with each of its files changed; the monster editor's two files are
// asked about once, whichever changed. The drink editor also saves on Escape.
std::vector<GuardedWindow> guardedWindows() {
    std::vector<GuardedWindow> guarded;
    for (const EditorWindow& window : savingWays())
        for (const auto& [file, bytes] : window.files) {
            EditorWindow named = window;
            if (window.files.size() > 1)
                named.name = stemOf(file);
            guarded.push_back({named, file});
        }
    return guarded;
}

enum class Answer { Unchanged, Cancel, Escape, CloseBox, Overwrite };

struct GuardCase {
    GuardedWindow guarded;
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
    *out << c.guarded.window.name << ", " << answerName(c.answer);
}

class ChangeGuardTest : public testing::TestWithParam<GuardCase>, protected MessageRecorder {};

// The game changes a file while the window is open: OK asks before overwriting it, naming
// the file; Cancel (also Escape and the close box, and the default) writes nothing and keeps
// the window with its edits; Overwrite writes the window's values. Unchanged, nothing is asked.
TEST_P(ChangeGuardTest, AChangedFileIsOverwrittenOnlyWhenTheOperatorSaysSo) {
    const auto& [guarded, answer] = GetParam();
    const EditorWindow& window = guarded.window;
    TempFolder folder;
    layFiles(folder, window);
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(form);
    TextBox* box = typedBox(form.get(), window);
    const std::string typed = box->bytes();

    const std::string gameBytes = "changed by the game\r\n";
    if (answer != Answer::Unchanged)
        folder.write(guarded.changedFile, gameBytes);
    std::map<std::string, std::optional<std::string>> before;
    for (const auto& [name, bytes] : window.files)
        before[name] = folder.read(name);

    QString defaultButton;
    QuestionAnswerer answering([&](QDialog& box) {
        for (const QPushButton* button : box.findChildren<QPushButton*>())
            if (button->isDefault())
                defaultButton = button->text();
        switch (answer) {
        case Answer::Escape:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            box.close();
            break;
        case Answer::Overwrite:
            QuestionAnswerer::pressing(QStringLiteral("&Overwrite Their Changes"))(box);
            break;
        default:
            // Return where the question's focus is when it comes: the default button.
            QWidget* focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, Qt::Key_Return);
        }
    });
    pressSave(form.get(), window);
    const QStringList& questions = answering.texts;

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    if (answer == Answer::Unchanged) {
        EXPECT_TRUE(questions.isEmpty());
    } else {
        ASSERT_EQ(questions.size(), 1) << "the pair is asked about once";
        EXPECT_TRUE(questions[0].contains(QString::fromStdString(guarded.changedFile)))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QStringLiteral("changed by another program")));
        EXPECT_EQ(defaultButton, QStringLiteral("&Cancel"));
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

class SecondSave : public testing::TestWithParam<EditorWindow>, protected MessageRecorder {};

// The window's own save is no change by another program: typed, saved, shown again, typed
// and saved again, the second save asks nothing and writes the new text.
TEST_P(SecondSave, AfterTheWindowsOwnSaveNothingIsAsked) {
    const EditorWindow& window = GetParam();
    TempFolder folder;
    layFiles(folder, window);
    QuestionAnswerer answering(QuestionAnswerer::pressing(QStringLiteral("&Cancel")));
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
    ASSERT_TRUE(form);
    pressSave(form.get(), window);
    const std::optional<std::string> first = folder.read(window.files.back().first);

    ASSERT_TRUE(showAndTypeAgain(form.get(), window));
    std::string typed = typedBox(form.get(), window)->bytes();
    pressSave(form.get(), window);

    EXPECT_TRUE(answering.texts.isEmpty()) << answering.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->isVisible(), !window.hidesOnSave);
    typed.erase(0, typed.find_first_not_of(' '));
    const std::optional<std::string> second = folder.read(window.files.back().first);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "the second save wrote nothing";
    EXPECT_NE(second->find(typed), std::string::npos) << typed;
}

INSTANTIATE_TEST_SUITE_P(Windows, SecondSave, testing::ValuesIn(savingWindows()),
                         [](const testing::TestParamInfo<EditorWindow>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Windows, ChangeGuardTest, testing::ValuesIn(guardCases()),
                         [](const testing::TestParamInfo<GuardCase>& info) {
                             return info.param.guarded.window.name + "_" +
                                    answerName(info.param.answer);
                         });

// A file that was absent when the window read the folder counts as changed when it appears
// under any spelling of its name, is named by that spelling, and the guard then keeps to it.
TEST(ChangeGuardFiles, AnAbsentFileIsRememberedAsAbsentUnderAnySpelling) {
    struct Case {
        const char* name;
        const char* created; // nullptr: still absent
    };
    const Case cases[] = {
        {"still absent", nullptr},
        {"made under the same spelling", "Armor.dat"},
        {"made under another spelling", "ARMOR.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ChangeGuard guard;
        guard.remember({folder.pathOf("Armor.dat")});
        if (c.created)
            folder.write(c.created, "Leather\r\n");
        // The operator hears of the file by the spelling the folder has now.
        EXPECT_EQ(guard.changedFiles(),
                  c.created ? QStringList{folder.pathOf(c.created)} : QStringList());
        guard.saved();
        EXPECT_EQ(guard.changedFiles(), QStringList()) << "asked again after a save";
    }
}

// A file gone since the window read it, or a link put in its place, is said in words: no
// fields are compared, and both changes cannot be kept. A file that is gone is written again.
TEST(ChangeGuardFiles, AFileGoneOrALinkInItsPlaceIsSaidInWords) {
    struct Case {
        const char* name;
        bool link;
        const char* said;
        const char* overwrite; // the button that writes the window's values
    };
    const Case cases[] = {
        {"deleted", false, "is gone: another program deleted or moved it", "&Write It Again"},
        {"a link", true, "is now a symbolic link to \"/etc/hostname\"", "&Overwrite Their Changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("Armor.dat", "Leather\r\n");
        ChangeGuard guard;
        guard.remember({folder.pathOf("Armor.dat")});
        ASSERT_TRUE(QFile::remove(folder.pathOf("Armor.dat")));
        if (c.link) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), folder.pathOf("Armor.dat")));
        }
        QStringList buttons;
        QuestionAnswerer answering([&](QDialog& box) {
            for (const QPushButton* button : box.findChildren<QPushButton*>())
                buttons << button->text();
            EXPECT_FALSE(box.findChild<QAbstractItemView*>()) << "a list of fields";
            QuestionAnswerer::pressing(QStringLiteral("&Cancel"))(box);
        });
        const ChangeGuard::Decision decision = guard.askBeforeWrite(nullptr, []() -> TableMerge {
            ADD_FAILURE() << "the fields were compared";
            return TableMerge({}, {}, {}, {});
        });
        EXPECT_EQ(decision.answer, ChangeAnswer::Cancel);
        ASSERT_EQ(answering.texts.size(), 1);
        EXPECT_TRUE(answering.texts[0].contains(QLatin1String(c.said)))
            << answering.texts[0].toStdString();
        EXPECT_EQ(buttons, (QStringList{QLatin1String(c.overwrite), QStringLiteral("&Reload"),
                                        QStringLiteral("&Cancel")}));
    }
}

} // namespace
