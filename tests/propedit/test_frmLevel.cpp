#include "EditorTestSupport.h"

#include "look/Twips.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmLevel.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QLabel>
#include <QPushButton>

namespace {

std::vector<std::string> levelLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 20; ++n)
        lines.push_back("line " + std::to_string(n));
    return lines;
}

class LevelEditor : public testing::Test {
protected:
    // Activates after showing so typed keys reach the boxes.
    frmLevel* open() {
        frmLevel* window = slot.show();
        activate(window);
        return window;
    }
    // The box the operator sees at a column (its left edge in twips) and row.
    TextBox* boxAt(int left, int row) const {
        // Rows start at 240 twips and are 480 apart. For example, the Additional Levels box at
        // column 4440, row 10 is probed at y = twipsToPixels(4560) + 2, just inside its top edge.
        // The result is null when no TextBox covers that point.
        const QPoint place(twipsToPixels(left) + 2, twipsToPixels(240 + 480 * (row - 1)) + 2);
        return qobject_cast<TextBox*>(slot.window()->childAt(place));
    }
    // The caption of the label beside a box, to its left on the same row.
    QString labelBeside(const TextBox* box) const {
        // A label matches when its right edge lies left of the box and less than 40 pixels from
        // it, and its vertical span overlaps the box's. The first match wins; an empty QString
        // means no label qualified.
        for (const QLabel* label : slot.window()->findChildren<QLabel*>())
            if (label->geometry().right() < box->x() && box->x() - label->geometry().right() < 40 &&
                label->geometry().bottom() >= box->y() &&
                label->geometry().top() <= box->geometry().bottom())
                return label->text();
        return {};
    }
    // cmdOK saves the boxes and hides the window, as the tests below check.
    void clickOk() const {
        QTest::mouseClick(slot.window()->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    }

    TempFolder folder;
    MessageRecorder recorder;
    WindowSlot<frmLevel> slot{DataFolder(folder.path(), runBackups())};
};

// Walks all nineteen numbered levels and then the Additional Levels box, checking position, text,
// adjacent caption, label object name and box object name.
TEST_F(LevelEditor, LineOneStandsBesideAdditionalLevelsAndLineKPlusOneBesideLevelK) {
    folder.write("Level.dat", crlfLines(levelLines()));
    open();
    for (int k = 1; k <= 19; ++k) {
        // Levels 1 to 10 stand down the left column, 11 to 19 down the right one.
        const int left = k <= 10 ? 1440 : 4440;
        // Example: level 14 sits in the right column (4440) at row 4.
        const int row = k <= 10 ? k : k - 10;
        const std::string caption = "Level " + std::to_string(k);
        const std::string line = "line " + std::to_string(k + 1);
        TextBox* box = boxAt(left, row);
        ASSERT_NE(box, nullptr) << caption;
        EXPECT_EQ(box->text(), QString::fromStdString(line)) << caption;
        EXPECT_EQ(labelBeside(box), QString::fromStdString(caption));
        // Level 1 is Label1(0); levels 2 to 19 count down from Label1(19).
        static const int labelIndexOfLevel[20] = {-1, 0,  19, 18, 17, 16, 15, 14, 13, 12,
                                                  11, 10, 9,  8,  7,  6,  5,  4,  3,  2};
        // Index 0 of the table is never used because k starts at 1. Level 5, for example, is
        // Label1(17).
        const int labelIndex = labelIndexOfLevel[k];
        const auto* label =
            slot.window()->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(labelIndex));
        EXPECT_EQ(label->text(), QString::fromStdString(caption));
        EXPECT_EQ(box->objectName(), QStringLiteral("txtLevel(%1)").arg(k));
    }
    TextBox* additional = boxAt(4440, 10);
    ASSERT_NE(additional, nullptr);
    EXPECT_EQ(additional->text(), QStringLiteral("line 1"));
    EXPECT_EQ(labelBeside(additional), QStringLiteral("Additional Levels"));
    EXPECT_EQ(additional->objectName(), QStringLiteral("txtLevel(0)"));
    EXPECT_EQ(slot.window()->findChild<QLabel*>(QStringLiteral("Label1(1)"))->text(),
              QStringLiteral("Additional Levels"));
    EXPECT_TRUE(recorder.messages.empty());
}

// Each altered line is a kind of text that must survive the load and save byte for byte: padding,
// an empty line, quotes with a comma, bytes beyond ASCII, a 40000-character line and a tab. Every
// other line keeps its "line n" text.
TEST_F(LevelEditor, OkWritesEveryTextBackUnchanged) {
    std::vector<std::string> lines = levelLines();
    lines[0] = "  500000  ";
    lines[1] = "";
    lines[2] = "a, \"quoted\" field";
    lines[3] = "Caf\xe9 \x80\x81\xff";
    lines[4] = std::string(40000, '9');
    lines[5] = "tab\there";
    folder.write("Level.dat", crlfLines(lines));
    frmLevel* window = open();
    // A save of untouched boxes must raise no message and must hide the window.
    clickOk();
    EXPECT_EQ(folder.read("Level.dat"), crlfLines(lines));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(LevelEditor, TypedTextsAreWrittenAndFurtherLinesDropped) {
    std::vector<std::string> lines = levelLines();
    folder.write("Level.dat", crlfLines(lines) + "line 21\r\nline 22\r\n");
    frmLevel* window = open();
    typeInto(boxAt(4440, 10), QStringLiteral(" 750000"));
    typeInto(boxAt(1440, 1), QString());
    clickOk();
    lines[0] = " 750000";
    lines[1] = "";
    EXPECT_EQ(folder.read("Level.dat"), crlfLines(lines));

    // Hidden, not unloaded: shown again as it was left, without reading.
    folder.write("Level.dat", crlfLines(levelLines()));
    EXPECT_EQ(slot.show(), window);
    EXPECT_EQ(boxAt(4440, 10)->text(), QStringLiteral(" 750000"));
}

TEST_F(LevelEditor, AMissingOrShortFileLeavesEmptyBoxesAndSaysSoOnce) {
    folder.write("Level.dat", "first\r\nsecond");
    open();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(folder.pathOf("Level.dat")));
    EXPECT_EQ(boxAt(4440, 10)->text(), QStringLiteral("first"));
    EXPECT_EQ(boxAt(1440, 1)->text(), QStringLiteral("second"));
    EXPECT_EQ(boxAt(1440, 2)->text(), QString());
    // Opening does not pad or rewrite the short file.
    EXPECT_EQ(folder.read("Level.dat"), "first\r\nsecond");

    // A second, empty folder with its own slot covers the missing-file case: the message must be
    // the path followed by ": file not found", and the folder must stay empty.
    TempFolder empty;
    MessageRecorder messages;
    WindowSlot<frmLevel> missing{DataFolder(empty.path(), runBackups())};
    missing.show();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], empty.pathOf("Level.dat") + QStringLiteral(": file not found"));
    EXPECT_TRUE(empty.entries().isEmpty());
}

} // namespace
