/*
 * Drives the armor editor window through its buttons, access keys and typing, and checks both what
 * its four boxes show and the bytes it leaves in Armor.dat. Each test writes the file into a
 * temporary folder, shows the window through a WindowSlot bound to that folder, and reads the file
 * back afterwards. The helpers find boxes and buttons by object name in whichever window was shown
 * last, so each test must call show, or set window, before using them. Messages the editor reports
 * collect in the inherited recorder and are checked at the end of most tests.
 */
#include "EditorTestSupport.h"

#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmArmor.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

// The armor file's lines: record r holds its name, cost, weight and class.
std::vector<std::string> armorLines() {
    const char* const names[] = {"Cloth Robe",    "Padded Vest", "Leather Jerkin", "Hide Coat",
                                 "Studded Coat",  "Ring Mail",   "Scale Mail",     "Chain Shirt",
                                 "Chain Hauberk", "Splint Mail", "Banded Mail",    "Half Plate",
                                 "Full Plate"};
    std::vector<std::string> lines;
    // Record r, counted from 0, fills four lines: for r = 1 that is Padded Vest, 10 + 75 = 85, 4 +
    // 3 = 7 and 10 - 10/13 = 10 with integer division; r = 12 gives Full Plate, 910, 40 and 10 - 9
    // = 1.
    for (int r = 0; r < 13; ++r) {
        lines.push_back(names[r]);
        lines.push_back(std::to_string(10 + r * 75));
        lines.push_back(std::to_string(4 + r * 3));
        lines.push_back(std::to_string(10 - r * 10 / 13));
    }
    return lines;
}

// Every one of the first count lines ends with CRLF, the last included, so joined(lines,
// lines.size()) is the whole 52-line file and a smaller count gives a file cut after that many
// lines.
std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += lines[i] + "\r\n";
    return bytes;
}

// Protected inheritance from MessageRecorder puts its messages list in every test's scope.
class ArmorEditorTest : public ::testing::Test, protected MessageRecorder {
protected:
    // Access keys reach only the active window.
    frmArmor* show() {
        // Storing the result points box, button and shown at this window; a slot whose window was
        // only hidden hands back the same object.
        window = slot.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // k runs from 0 to 3 in the file's field order: name, cost, weight, class.
    TextBox* box(int k) const {
        auto* found = window->findChild<TextBox*>(QStringLiteral("txtArmor(%1)").arg(k));
        EXPECT_NE(found, nullptr);
        return found;
    }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QStringList shown() const {
        QStringList texts;
        for (int k = 0; k < 4; ++k)
            texts << box(k)->text();
        return texts;
    }
    // r counts from 1, so record(lines, 2) takes indices 4 to 7, the same four fields that box(0)
    // to box(3) show.
    static QStringList record(const std::vector<std::string>& lines, int r) {
        QStringList texts;
        for (int f = 0; f < 4; ++f)
            texts << QString::fromStdString(lines[static_cast<std::size_t>((r - 1) * 4 + f)]);
        return texts;
    }
    // Qt presses a button for its access key a moment later, as a click the eye can see.
    void pressAccessKey(Qt::Key key) const {
        ::pressAccessKey(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);
    }
    // Selecting all first makes the typed keys replace the whole text instead of inserting at the
    // cursor.
    static void typeInto(TextBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Declared before slot, so the folder exists when slot's initializer takes its path, and it
    // outlives the slot's window.
    TempFolder folder;
    WindowSlot<frmArmor> slot{DataFolder(folder.path())};
    frmArmor* window = nullptr;
};

TEST_F(ArmorEditorTest, OpensOnRecordOneAndStepsBetweenBothEnds) {
    const std::vector<std::string> lines = armorLines();
    folder.write("Armor.dat", joined(lines, lines.size()));
    show();
    // The title as the window system shows it: no mark of unsaved edits after a load.
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Armor Editor"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
              QStringLiteral("The lower number the better for class of armor. "));
    EXPECT_EQ(shown(), record(lines, 1));

    // Command2 steps back; on record 1 it leaves the display unchanged.
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    EXPECT_EQ(shown(), record(lines, 1));
    // Alt+N steps forward twelve times, from record 2 to the last, record 13.
    for (int r = 2; r <= 13; ++r) {
        pressAccessKey(Qt::Key_N);
        EXPECT_EQ(shown(), record(lines, r));
    }
    // Command1 steps forward and stops at record 13.
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    EXPECT_EQ(shown(), record(lines, 13));
    pressAccessKey(Qt::Key_P);
    EXPECT_EQ(shown(), record(lines, 12));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ArmorEditorTest, TypingThenNextStoresIntoTheRecordThatWasShown) {
    // A mouse click takes the focus from the box; an access key leaves it there.
    for (const bool accessKey : {false, true}) {
        SCOPED_TRACE(accessKey ? "Alt+N" : "click");
        const std::vector<std::string> lines = armorLines();
        folder.write("Armor.dat", joined(lines, lines.size()));
        // A fresh slot each pass loads the file just written, so the two passes share no edits;
        // window points at it for the helpers.
        WindowSlot<frmArmor> own{DataFolder(folder.path())};
        window = own.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Moving to record 2 before typing makes the edits belong to Padded Vest.
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        typeInto(box(1), QStringLiteral("999"));
        typeInto(box(3), QStringLiteral("-2"));
        if (accessKey)
            pressAccessKey(Qt::Key_N);
        else
            QTest::mouseClick(button("Command1"), Qt::LeftButton);
        // Leaving record 2 either way shows record 3 unchanged; stepping back must find the typed
        // cost and class kept beside the file's weight of 7.
        EXPECT_EQ(shown(), record(lines, 3));
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("Padded Vest"), QStringLiteral("999"),
                                        QStringLiteral("7"), QStringLiteral("-2")}));

        pressAccessKey(Qt::Key_O);
        EXPECT_FALSE(window->isVisible());
        // Record 2's cost sits at index 4 + 1 = 5 and its class at 4 + 3 = 7; every other line
        // must come back as loaded.
        std::vector<std::string> expected = lines;
        expected[5] = "999";
        expected[7] = "-2";
        EXPECT_EQ(folder.read("Armor.dat"), joined(expected, expected.size()));
    }
}

TEST_F(ArmorEditorTest, OkWithoutEditsWritesTheSameLinesAndDropsTheRest) {
    std::vector<std::string> lines = armorLines();
    // Non-ASCII bytes in a name, a 40000-character cost, an empty weight and a class with spaces
    // and quotes, all in the first or last record, must come back byte for byte.
    lines[0] = "Cotte de mailles \xE0 l'\xE9preuve \x80\x81\x9D\xFF";
    lines[49] = std::string(40000, 'w');
    lines[50] = "";
    lines[51] = "  spaced, \"quoted\"  ";
    const std::string stored = joined(lines, lines.size());
    folder.write("Armor.dat", stored + "left over\r\nby an old version\r\n");
    show();
    // The load tells the lines the game never reads, which OK then drops.
    EXPECT_EQ(messages, QStringList{folder.pathOf("Armor.dat") +
                                    QStringLiteral(" line 53: 54 lines where 13 armors of 4 lines "
                                                   "need 52; the game never reads the rest")});
    messages.clear();
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // OK without edits writes the 52 lines unchanged and nothing of the two extra.
    EXPECT_EQ(folder.read("Armor.dat"), stored);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ArmorEditorTest, HiddenWindowComesBackAsLeftAndTheCloseBoxLosesTheEdits) {
    const std::vector<std::string> lines = armorLines();
    const std::string original = joined(lines, lines.size());
    folder.write("Armor.dat", original);
    show();
    // Two steps forward reach record 3, whose name is then replaced.
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    typeInto(box(0), QStringLiteral("Mithril Shirt"));
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    ASSERT_FALSE(window->isVisible());
    // What OK wrote, kept to restore the file later and to compare against after the close box.
    const std::string saved = *folder.read("Armor.dat");

    // Showing the hidden window reads nothing: a changed file does not show.
    folder.write("Armor.dat", joined(armorLines(), 4).replace(0, 10, "Rusty Ring"));
    frmArmor* const before = window;
    EXPECT_EQ(show(), before);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box(0)->text(), QStringLiteral("Mithril Shirt"));
    // Record 2 still holds the original Padded Vest fields, which OK wrote unchanged.
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    EXPECT_EQ(shown(), record(lines, 2));

    // The close box unloads the window; what was typed since is lost, and nothing is written.
    folder.write("Armor.dat", saved);
    typeInto(box(0), QStringLiteral("Never Saved"));
    // Stepping on stores the typed name into record 2 in the window only, not in the file.
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    window->close();
    EXPECT_EQ(folder.read("Armor.dat"), saved);
    // The slot opens a new window that reads the saved file: record 3 is named Mithril Shirt, and
    // record 2 has no Never Saved.
    EXPECT_NE(show(), nullptr);
    EXPECT_EQ(shown(), record(lines, 1));
    pressAccessKey(Qt::Key_N);
    pressAccessKey(Qt::Key_N);
    EXPECT_EQ(box(0)->text(), QStringLiteral("Mithril Shirt"));
    pressAccessKey(Qt::Key_P);
    EXPECT_EQ(shown(), record(lines, 2));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ArmorEditorTest, MissingOrShortFileOpensWithEmptyFieldsAndOneMessage) {
    show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages,
              QStringList{folder.pathOf("Armor.dat") + QStringLiteral(": file not found")});
    EXPECT_EQ(shown(), QStringList(4, QString()));
    // The failed load creates neither the file nor any other entry in the folder.
    EXPECT_TRUE(folder.entries().isEmpty());
    window->close();

    messages.clear();
    const std::vector<std::string> lines = armorLines();
    // Thirty lines hold records 1 to 7 whole, plus the name and cost of record 8.
    const std::string shortFile = joined(lines, 30);
    folder.write("Armor.dat", shortFile);
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Armor.dat") +
                                       QStringLiteral(": the file ends after 30 of 52 lines")))
        << messages[0].toStdString();
    // Seven steps forward reach record 8, whose weight and class lines the file never reached.
    for (int r = 1; r < 8; ++r)
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Chain Shirt"), QStringLiteral("535"), QString(),
                                    QString()}));
    // Loading and stepping write nothing.
    EXPECT_EQ(folder.read("Armor.dat"), shortFile);
}

TEST_F(ArmorEditorTest, OkThatCannotWriteKeepsTheWindowTheEditsAndTheOldFile) {
    const std::vector<std::string> lines = armorLines();
    const std::string original = joined(lines, lines.size());
    folder.write("Armor.dat", original);
    show();
    typeInto(box(2), QStringLiteral("44"));
    {
        // While this object is in scope, OK's write fails; leaving the block lets the next OK
        // succeed.
        FileSizeLimit full(16);
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
    }
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Armor.dat") + QStringLiteral(": ")))
        << messages[0].toStdString();
    EXPECT_EQ(folder.read("Armor.dat"), original);
    // The failed write leaves no second file behind in the folder.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Armor.dat")});
    EXPECT_EQ(box(2)->text(), QStringLiteral("44"));

    // The same edits, confirmed again after the limit ends, are written with record 1's weight at
    // index 2.
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    std::vector<std::string> expected = lines;
    expected[2] = "44";
    EXPECT_EQ(folder.read("Armor.dat"), joined(expected, expected.size()));
}

TEST_F(ArmorEditorTest, NameTakenByAFolderIsToldOnLoadAndOnOk) {
    // A folder under the file's name makes both the read and the write fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Armor.dat")));
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Armor.dat") + QStringLiteral(": ")))
        << messages[0].toStdString();
    typeInto(box(0), QStringLiteral("Buckler"));
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(folder.pathOf("Armor.dat") + QStringLiteral(": ")))
        << messages[1].toStdString();
    // The failed OK leaves the folder in place and the typed name in the box.
    EXPECT_TRUE(QFileInfo(folder.pathOf("Armor.dat")).isDir());
    EXPECT_EQ(box(0)->text(), QStringLiteral("Buckler"));
}

} // namespace
