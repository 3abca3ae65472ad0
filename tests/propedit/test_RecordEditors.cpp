// The armor and weapon editors: one record of the file at a time, Next and Previous between
// them, OK to save. Each case runs on both.
#include "EditorTestSupport.h"

#include "propedit/TextBox.h"
#include "propedit/frmMain.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// 13 armors of four lines: name, cost, weight, class.
std::vector<std::string> armorLines() {
    const char* const names[] = {"Cloth Robe",    "Padded Vest", "Leather Jerkin", "Hide Coat",
                                 "Studded Coat",  "Ring Mail",   "Scale Mail",     "Chain Shirt",
                                 "Chain Hauberk", "Splint Mail", "Banded Mail",    "Half Plate",
                                 "Full Plate"};
    std::vector<std::string> lines;
    for (int r = 0; r < 13; ++r) {
        lines.push_back(names[r]);
        lines.push_back(std::to_string(10 + r * 75));
        lines.push_back(std::to_string(4 + r * 3));
        lines.push_back(std::to_string(10 - r * 10 / 13));
    }
    return lines;
}

// 71 weapons of eight lines: name, cost, weight, type, use, short, medium, long.
std::vector<std::string> weaponLines() {
    std::vector<std::string> lines;
    for (int r = 1; r <= 71; ++r) {
        const std::string n = std::to_string(r);
        for (const std::string& field :
             {std::string("Weapon ").append(n), std::to_string(r * 40), std::to_string(2 + r % 9),
              std::string(r % 3 ? "Edged" : "Blunt"), std::string(r % 2 ? "1" : "2"),
              std::to_string(r % 7 + 1), std::to_string(r % 5 + 2), std::to_string(r % 4)})
            lines.push_back(field);
    }
    return lines;
}

struct RecordEditor {
    const char* name;
    const char* className; // in editorWindows()
    std::string file;
    const char* title;
    const char* boxes; // the boxes' name before their index
    int fields;
    int records;
    const char* plural;     // as the load message counts the records
    const char* mainButton; // the main window's button that shows it
    std::vector<std::string> (*lines)();
    int shortLines;             // a file that ends early holds these
    const char* note = nullptr; // a label beside the boxes, and its text
    const char* noteText = nullptr;
};

void PrintTo(const RecordEditor& editor, std::ostream* out) {
    *out << editor.name;
}

const RecordEditor editors[] = {
    {"Armor", "frmArmor", "Armor.dat", "Armor Editor", "txtArmor", 4, 13, "armors", "Command2",
     armorLines, 30, "Label5", "The lower number the better for class of armor. "},
    {"Weapon", "frmWeapon", "Weapon.dat", "Weapon Editor", "txtWeapon", 8, 71, "weapons",
     "Command4", weaponLines, 100},
};

class RecordEditorTest : public testing::TestWithParam<RecordEditor>, protected MessageRecorder {
protected:
    const RecordEditor& editor() const { return GetParam(); }
    std::vector<std::string> lines() const { return editor().lines(); }

    // Shows the editor kept in the slot (loading it when it is not loaded) and makes it active:
    // access keys reach only the active window.
    QWidget* show(ShownSlot& from) {
        window = from.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    QWidget* show() { return show(*slot); }

    TextBox* box(int k) const {
        auto* found = window->findChild<TextBox*>(
            QStringLiteral("%1(%2)").arg(QLatin1String(editor().boxes)).arg(k));
        EXPECT_NE(found, nullptr) << k;
        return found;
    }
    int last() const { return editor().fields - 1; }

public: // for the ways of moving on, which the cases list as functions of the fixture
    void click(const char* button) const {
        QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Qt presses a button for its access key a moment later, as a click the eye can see.
    void pressAccessKey(Qt::Key key) const {
        ::pressAccessKey(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);
    }

protected:
    static void typeInto(TextBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QStringList shown() const {
        QStringList texts;
        for (int k = 0; k < editor().fields; ++k)
            texts << box(k)->text();
        return texts;
    }
    QStringList record(const std::vector<std::string>& from, int r) const {
        QStringList texts;
        for (int f = 0; f < editor().fields; ++f)
            texts << QString::fromStdString(
                from[static_cast<std::size_t>((r - 1) * editor().fields + f)]);
        return texts;
    }
    void lay(const std::vector<std::string>& lines) const {
        folder.write(editor().file, crlfLines(lines));
    }
    std::size_t at(int r, int field) const {
        return static_cast<std::size_t>((r - 1) * editor().fields + field);
    }
    std::unique_ptr<ShownSlot> newSlot() const {
        return editorWindow(editor().className).slot(DataFolder(folder.path(), runBackups()));
    }

    TempFolder folder;
    std::unique_ptr<ShownSlot> slot = newSlot();
    QWidget* window = nullptr;
};

TEST_P(RecordEditorTest, OpensOnRecordOneAndStepsBetweenBothEnds) {
    const std::vector<std::string> lines = this->lines();
    const int records = editor().records;
    lay(lines);
    show();
    // The title as the window system shows it: no mark of unsaved edits after a load.
    EXPECT_EQ(window->windowHandle()->title(), QLatin1String(editor().title));
    if (editor().note) {
        EXPECT_EQ(window->findChild<QLabel*>(QLatin1String(editor().note))->text(),
                  QLatin1String(editor().noteText));
    }
    EXPECT_EQ(shown(), record(lines, 1));

    click("Command2");
    EXPECT_EQ(shown(), record(lines, 1));
    // By the access key, and then by clicks, to the last record and past it.
    for (int r = 2; r <= records; ++r) {
        if (r <= 13)
            pressAccessKey(Qt::Key_N);
        else
            click("Command1");
        EXPECT_EQ(shown(), record(lines, r)) << r;
    }
    for (int past = 0; past < 4; ++past)
        click("Command1");
    EXPECT_EQ(shown(), record(lines, records));
    pressAccessKey(Qt::Key_P);
    EXPECT_EQ(shown(), record(lines, records - 1));
    click("Command2");
    EXPECT_EQ(shown(), record(lines, records - 2));
    EXPECT_TRUE(messages.isEmpty());
}

// OK writes every line it read as it read it, odd bytes and all; the lines past the last
// record (part of one, or a whole one more) are told at the load and dropped.
TEST_P(RecordEditorTest, OkWithoutEditsWritesTheSameLinesAndDropsTheRest) {
    std::vector<std::string> lines = this->lines();
    const std::size_t count = lines.size();
    lines[0] = "Cotte de mailles \xE0 l'\xE9preuve \x80\x81\x9D\xFF";
    lines[count - 3] = std::string(40000, 'w');
    lines[count - 2] = "";
    lines[count - 1] = "  spaced, \"quoted\"  ";
    const std::string stored = crlfLines(lines);
    std::vector<std::string> wholeRecord;
    for (int f = 0; f < editor().fields; ++f)
        wholeRecord.push_back(f == 0 ? "One Too Many" : "1");
    for (const std::vector<std::string>& further :
         {std::vector<std::string>{"left over", "by an old version"}, wholeRecord}) {
        SCOPED_TRACE(further.size());
        folder.write(editor().file, stored + crlfLines(further));
        const std::unique_ptr<ShownSlot> own = newSlot();
        show(*own);
        const std::size_t all = count + further.size();
        EXPECT_EQ(messages, QStringList{folder.pathOf(editor().file) +
                                        QStringLiteral(" line %1: %2 lines where %3 %4 of %5 "
                                                       "lines need %6; the game never reads the "
                                                       "rest")
                                            .arg(count + 1)
                                            .arg(all)
                                            .arg(editor().records)
                                            .arg(QLatin1String(editor().plural))
                                            .arg(editor().fields)
                                            .arg(count)});
        messages.clear();
        click("Command3");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(folder.read(editor().file), stored);
        EXPECT_TRUE(messages.isEmpty());
    }
}

// What is typed into the boxes goes into the record they show, however the operator moves
// on: a mouse click takes the focus from the box, an access key leaves it there.
TEST_P(RecordEditorTest, TypedFieldsStayWithTheRecordThatWasShown) {
    struct Way {
        const char* name;
        std::function<void(RecordEditorTest&)> leave;
        int to; // the record shown then, from record 3
        std::function<void(RecordEditorTest&)> back;
    };
    const Way ways[] = {
        {"click Next, click Previous", [](RecordEditorTest& t) { t.click("Command1"); }, 4,
         [](RecordEditorTest& t) { t.click("Command2"); }},
        {"Alt+N, Alt+P", [](RecordEditorTest& t) { t.pressAccessKey(Qt::Key_N); }, 4,
         [](RecordEditorTest& t) { t.pressAccessKey(Qt::Key_P); }},
        {"Alt+P, Alt+N", [](RecordEditorTest& t) { t.pressAccessKey(Qt::Key_P); }, 2,
         [](RecordEditorTest& t) { t.pressAccessKey(Qt::Key_N); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::vector<std::string> lines = this->lines();
        lay(lines);
        const std::unique_ptr<ShownSlot> own = newSlot();
        show(*own);
        click("Command1");
        click("Command1");
        typeInto(box(0), QStringLiteral("Morning Star"));
        typeInto(box(1), QStringLiteral("999"));
        typeInto(box(last()), QStringLiteral("-2"));
        way.leave(*this);
        EXPECT_EQ(shown(), record(lines, way.to));
        way.back(*this);
        std::vector<std::string> expected = lines;
        expected[at(3, 0)] = "Morning Star";
        expected[at(3, 1)] = "999";
        expected[at(3, last())] = "-2";
        EXPECT_EQ(shown(), record(expected, 3));

        pressAccessKey(Qt::Key_O);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(folder.read(editor().file), crlfLines(expected));
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(RecordEditorTest, MissingOrShortFileOpensWithEmptyFieldsAndOneMessage) {
    show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages,
              QStringList{folder.pathOf(editor().file) + QStringLiteral(": file not found")});
    EXPECT_EQ(shown(), QStringList(editor().fields, QString()));
    EXPECT_TRUE(folder.entries().isEmpty());
    window->close();

    messages.clear();
    std::vector<std::string> lines = this->lines();
    const int count = editor().shortLines;
    lines.resize(static_cast<std::size_t>(count));
    const std::string shortFile = crlfLines(lines);
    folder.write(editor().file, shortFile);
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf(editor().file) +
                                       QStringLiteral(": the file ends after %1 of %2 lines")
                                           .arg(count)
                                           .arg(editor().records * editor().fields)))
        << messages[0].toStdString();
    // The record the file ends in shows the lines it has.
    const int endsIn = count / editor().fields + 1;
    for (int r = 1; r < endsIn; ++r)
        click("Command1");
    QStringList expected = record(this->lines(), endsIn);
    for (int f = count % editor().fields; f < editor().fields; ++f)
        expected[f] = QString();
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(folder.read(editor().file), shortFile);
}

// OK hides the window: shown again it is as it was left, and reads nothing. The close box
// unloads it: what was typed since is lost, nothing is written, and the next showing reads
// the file.
TEST_P(RecordEditorTest, HiddenWindowComesBackAsLeftAndTheCloseBoxLosesTheEdits) {
    const std::vector<std::string> lines = this->lines();
    lay(lines);
    show();
    click("Command1");
    click("Command1");
    typeInto(box(0), QStringLiteral("Mithril Shirt"));
    click("Command3");
    ASSERT_FALSE(window->isVisible());
    const std::string saved = *folder.read(editor().file);

    std::vector<std::string> other(lines.begin(), lines.begin() + editor().fields);
    other[0] = "Rusty Ring";
    folder.write(editor().file, crlfLines(other));
    QWidget* const before = window;
    EXPECT_EQ(show(), before);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box(0)->text(), QStringLiteral("Mithril Shirt"));
    click("Command2");
    EXPECT_EQ(shown(), record(lines, 2));

    folder.write(editor().file, saved);
    typeInto(box(0), QStringLiteral("Never Saved"));
    click("Command1");
    window->close();
    EXPECT_EQ(folder.read(editor().file), saved);
    EXPECT_NE(show(), nullptr);
    EXPECT_EQ(shown(), record(lines, 1));
    pressAccessKey(Qt::Key_N);
    pressAccessKey(Qt::Key_N);
    EXPECT_EQ(box(0)->text(), QStringLiteral("Mithril Shirt"));
    pressAccessKey(Qt::Key_P);
    EXPECT_EQ(shown(), record(lines, 2));
    EXPECT_TRUE(messages.isEmpty());
}

// The main window's button shows the editor it keeps: hidden by OK, it comes back as it was
// left; after its close box it is loaded again and reads the file.
TEST_P(RecordEditorTest, MainWindowButtonShowsTheHiddenEditorAsLeftAndReloadsAfterTheCloseBox) {
    const std::vector<std::string> lines = this->lines();
    lay(lines);
    const std::unique_ptr<frmMain> main =
        loadedWindow<frmMain>(DataFolder(folder.path(), runBackups()));
    main->show();
    auto* button = main->findChild<QPushButton*>(QLatin1String(editor().mainButton));
    const auto shownEditor = [this]() -> QWidget* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits(editor().className) && widget->isVisible())
                return widget;
        return nullptr;
    };

    QTest::mouseClick(button, Qt::LeftButton);
    window = shownEditor();
    ASSERT_NE(window, nullptr);
    click("Command1");
    click("Command1");
    click("Command3");
    ASSERT_EQ(shownEditor(), nullptr);

    // Shown again as it was left: record 3, and the file is not read again.
    std::vector<std::string> changed = lines;
    changed[at(3, 0)] = "Changed Behind Its Back";
    folder.write(editor().file, crlfLines(changed));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(shownEditor(), window);
    EXPECT_EQ(shown(), record(lines, 3));

    // After the close box the next showing loads the window and reads the file again.
    window->close();
    QTest::mouseClick(button, Qt::LeftButton);
    window = shownEditor();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shown(), record(changed, 1));
    click("Command1");
    click("Command1");
    EXPECT_EQ(shown(), record(changed, 3));
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Editors, RecordEditorTest, testing::ValuesIn(editors),
                         [](const testing::TestParamInfo<RecordEditor>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
