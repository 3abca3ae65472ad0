#include "propedit/TextBox.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where a window's typed box and one other field of the record it shows lie in its files,
// and what the game writes into that other field while the window is open.
struct Fields {
    const char* window; // as named in savingWays()
    bool byEscape;      // the drink editor saves on Escape too
    const char* typedFile;
    int typedLine; // from 0
    const char* gameFile;
    int gameLine;
    const char* gameText;
    const char* gameBox;     // the box that shows the game's field
    const char* gameWritten; // the line as the window writes the game's value, if otherwise
};

const Fields fields[] = {
    {"Armor", false, "Armor.dat", 1, "Armor.dat", 3, "the game's class", "txtArmor(3)", nullptr},
    {"Weapon", false, "Weapon.dat", 1, "Weapon.dat", 7, "the game's long", "txtWeapon(7)", nullptr},
    {"Monster", false, "Monster Names.dat", 0, "New Monster.dat", 3, "the game's field",
     "txtMonster(3)", nullptr},
    {"Level", false, "Level.dat", 0, "Level.dat", 19, "the game's level", "txtLevel(19)", nullptr},
    {"Drinks", false, "Drinks.dat", 0, "Drinks.dat", 15, "the game's drink", "Text1(15)", nullptr},
    {"Drinks", true, "Drinks.dat", 0, "Drinks.dat", 15, "the game's drink", "Text1(15)", nullptr},
    {"MixedDrinks", false, "Drinks Value.dat", 8, "Drinks Value.dat", 13, " 77", "txtMixed(5)",
     nullptr},
    // The maximum wisdom is written with a blank after it, whoever changed it.
    {"Defaults", false, "Defaults.dat", 0, "Defaults.dat", 25, " 99", "txtMaxWisdom", " 99 "},
};

enum class Answer { KeepBoth, Overwrite, Reload, Cancel };

const char* answerName(Answer answer) {
    switch (answer) {
    case Answer::KeepBoth:
        return "KeepBoth";
    case Answer::Overwrite:
        return "Overwrite";
    case Answer::Reload:
        return "Reload";
    case Answer::Cancel:
        return "CancelByReturn";
    }
    return "";
}

struct Case {
    Fields fields;
    Answer answer;
};

std::string caseName(const Case& c) {
    return std::string(c.fields.window)
        .append(c.fields.byEscape ? "ByEscape_" : "_")
        .append(answerName(c.answer));
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << caseName(c);
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Fields& f : fields)
        for (Answer answer : {Answer::KeepBoth, Answer::Overwrite, Answer::Reload, Answer::Cancel})
            all.push_back({f, answer});
    return all;
}

// The window as it saves in the case: by its button, or the drink editor by Escape.
EditorWindow savingWay(const Fields& f) {
    const std::string name = std::string(f.window).append(f.byEscape ? "ByEscape" : "");
    for (const EditorWindow& window : savingWays())
        if (window.name == name)
            return window;
    throw std::runtime_error("no such window");
}

// The rows of the question's list of fields, each as its cells' texts.
std::vector<QStringList> listedRows(QDialog& box) {
    std::vector<QStringList> rows;
    auto* table = box.findChild<QTableWidget*>();
    if (!table)
        return rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows.push_back(cells);
    }
    return rows;
}

QString quoted(const std::string& text) {
    return QLatin1Char('"') + QString::fromLatin1(text) + QLatin1Char('"');
}

class ChangeQuestionTest : public testing::TestWithParam<Case>, protected MessageRecorder {};

// The game writes one field of the record the window shows, between the load and the save.
// Where the window typed into another field, Keep Both Changes writes both: the file is what
// the window writes unchanged, but for the game's field; the window shows the game's value.
// Where the game wrote the very field typed into, the question lists that field with its three
// values and does not offer to keep both; Overwrite writes the window's value, Reload shows
// the file's values and writes nothing, Return gives Cancel, which writes nothing.
TEST_P(ChangeQuestionTest, TheQuestionShowsTheChangeAndDoesWhatItsButtonsSay) {
    const Case& c = GetParam();
    const Fields& f = c.fields;
    const EditorWindow window = savingWay(f);
    const std::map<std::string, std::string> unchanged = writtenAfterTyping(window);
    ASSERT_EQ(unchanged.size(), window.files.size());

    TempFolder folder;
    layFiles(folder, window);
    const std::unique_ptr<QWidget> form = showAndType(window, DataFolder(folder.path()));
    ASSERT_TRUE(form);
    TextBox* typedBox = ::typedBox(form.get(), window);
    const std::string typed = typedBox->bytes();

    const bool overlap = c.answer != Answer::KeepBoth;
    const std::string changedFile = overlap ? f.typedFile : f.gameFile;
    const int changedLine = overlap ? f.typedLine : f.gameLine;
    const std::string gameText = overlap ? std::string(" 55") : std::string(f.gameText);
    const std::string original = *folder.read(changedFile);
    const std::string asRead = linesOf(original).at(static_cast<std::size_t>(changedLine));
    folder.write(changedFile, withLine(original, changedLine, gameText));
    std::map<std::string, std::optional<std::string>> gameWrote;
    for (const auto& [name, bytes] : window.files)
        gameWrote[name] = folder.read(name);

    QStringList buttons;
    QString defaultButton;
    std::vector<QStringList> rows;
    QuestionAnswerer answering([&](QDialog& box) {
        for (const QPushButton* button : box.findChildren<QPushButton*>()) {
            buttons << button->text();
            if (button->isDefault())
                defaultButton = button->text();
        }
        rows = listedRows(box);
        // Answered by the buttons' access keys, as from the keyboard: the button clicks
        // once it is seen pressed.
        const auto accessKey = [&box](Qt::Key letter) {
            // The offscreen platform tells the application late which window is active.
            QApplication::setActiveWindow(&box);
            QWidget* focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, letter, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }, 5000))
                << "the access key answered nothing";
        };
        switch (c.answer) {
        case Answer::KeepBoth:
            accessKey(Qt::Key_K);
            break;
        case Answer::Overwrite:
            accessKey(Qt::Key_O);
            break;
        case Answer::Reload:
            accessKey(Qt::Key_R);
            break;
        case Answer::Cancel: {
            QWidget* focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, Qt::Key_Return);
            break;
        }
        }
    });
    pressSave(form.get(), window);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(answering.texts.size(), 1) << "asked once";
    EXPECT_TRUE(answering.texts[0].contains(folder.pathOf(changedFile)))
        << answering.texts[0].toStdString();
    EXPECT_EQ(defaultButton, QStringLiteral("&Cancel"));
    // Only the fields that differ are listed, each as read, as the file holds it now and as
    // the window would write it.
    if (overlap) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].mid(2, 3),
                  (QStringList{quoted(asRead), quoted(gameText), quoted(typed)}));
        EXPECT_FALSE(buttons.contains(QStringLiteral("&Keep Both Changes")));
    } else {
        const std::string typedAsRead =
            linesOf(*gameWrote[f.typedFile]).at(static_cast<std::size_t>(f.typedLine));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].mid(2, 3),
                  (QStringList{quoted(typedAsRead), quoted(typedAsRead), quoted(typed)}));
        EXPECT_EQ(rows[1].mid(2, 3),
                  (QStringList{quoted(asRead), quoted(gameText), quoted(asRead)}));
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Keep Both Changes"),
                                        QStringLiteral("&Overwrite Their Changes"),
                                        QStringLiteral("&Reload"), QStringLiteral("&Cancel")}));
    }

    switch (c.answer) {
    case Answer::KeepBoth:
        for (const auto& [name, bytes] : unchanged) {
            const std::string expected =
                name == f.gameFile
                    ? withLine(bytes, f.gameLine, f.gameWritten ? f.gameWritten : f.gameText)
                    : bytes;
            EXPECT_EQ(folder.read(name), expected) << name;
        }
        EXPECT_EQ(form->findChild<TextBox*>(QLatin1String(f.gameBox))->bytes(), gameText);
        EXPECT_EQ(form->isVisible(), !window.hidesOnSave);
        break;
    case Answer::Overwrite:
        for (const auto& [name, bytes] : unchanged)
            EXPECT_EQ(folder.read(name), bytes) << name;
        break;
    case Answer::Reload:
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(typedBox->bytes(), gameText);
        for (const auto& [name, bytes] : window.files)
            EXPECT_EQ(folder.read(name), gameWrote[name]) << name;
        break;
    case Answer::Cancel:
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(typedBox->bytes(), typed);
        for (const auto& [name, bytes] : window.files)
            EXPECT_EQ(folder.read(name), gameWrote[name]) << name;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ChangeQuestionTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return caseName(info.param);
                         });

// A game that rewrote every record lists a screenful and counts the rest.
TEST(ChangeQuestionList, ManyChangesAreCutToAScreenfulAndCounted) {
    MessageRecorder recorder;
    TempFolder folder;
    folder.write("Weapon.dat", numberedLines("weapon line ", 71 * 8));
    const EditorWindow& window = editorWindow("frmWeapon");
    const std::unique_ptr<QWidget> form = showAndType(window, DataFolder(folder.path()));
    ASSERT_TRUE(form);
    folder.write("Weapon.dat", numberedLines("the game's line ", 71 * 8));

    int listed = -1;
    QString more;
    QuestionAnswerer answering([&](QDialog& box) {
        listed = static_cast<int>(listedRows(box).size());
        if (const auto* label = box.findChild<QLabel*>(QStringLiteral("moreDifferences")))
            more = label->text();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    pressSave(form.get(), window);
    // Every field changed; the one the window typed into too, differently.
    EXPECT_EQ(listed, 15);
    EXPECT_EQ(more, QStringLiteral("and %1 more").arg(71 * 8 - 15));
    EXPECT_EQ(folder.read("Weapon.dat"), numberedLines("the game's line ", 71 * 8));
}

// The game rewrote only what the window does not read (here the repeat of a monster's name
// in its records): the question says so and lists only the window's edit, which keeping both
// writes.
TEST(ChangeQuestionList, AChangeToNothingTheWindowReadsListsNoValue) {
    MessageRecorder recorder;
    TempFolder folder;
    const EditorWindow& window = editorWindow("frmMonster");
    layFiles(folder, window);
    const std::unique_ptr<QWidget> form = showAndType(window, DataFolder(folder.path()));
    ASSERT_TRUE(form);
    const std::string records = *folder.read("New Monster.dat");
    folder.write("New Monster.dat", withLine(records, 4, "a name the game keeps here"));

    std::vector<QStringList> rows;
    QuestionAnswerer answering([&](QDialog& box) {
        rows = listedRows(box);
        QuestionAnswerer::pressing(QStringLiteral("&Keep Both Changes"))(box);
    });
    pressSave(form.get(), window);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mid(1, 4),
              (QStringList{QStringLiteral("Monster Name"), QStringLiteral("\"monster 1\""),
                           QStringLiteral("\"monster 1\""), QStringLiteral("\"monster 1Q\"")}));
    ASSERT_EQ(answering.texts.size(), 1);
    EXPECT_TRUE(
        answering.texts[0].contains(QStringLiteral("Every value this window reads is as it was")))
        << answering.texts[0].toStdString();
    EXPECT_EQ(folder.read("Monster Names.dat"), withLine(window.files[0].second, 0, "monster 1Q"));
    EXPECT_FALSE(form->isVisible());
}

} // namespace
