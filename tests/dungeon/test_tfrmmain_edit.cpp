/*
 * GUI tests drive a TfrmMain window over a temporary folder holding Dungeon_1.dat, covering
 * loading, key and menu edits, the cell dialog, undo and redo, rectangle copy and paste, and
 * saving with a backup. Each test runs against the same DungeonEditing fixture: it enters the
 * folder, writes the file, and shows and activates the window. A test then clicks Button1 to load,
 * focuses a cell and sends keys, and checks the cell text, the title's trailing asterisk (the
 * unsaved mark) and the file's bytes. Steps that open a message box, dialog or menu block until it
 * closes. So a ModalAnswerer, or the menu poller, must exist before such a step and answer from
 * its timer.
 */
#include "dungeon/TfrmMain.h"
#include "store/Backups.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

using namespace std::string_literals;

// Acts on the next modal window a step opens, once it is shown, as the operator would.
class ModalAnswerer final {
public:
    // The timer starts here, so it is already polling when the step that opens the modal runs its
    // own event loop; an answerer made after that step would never fire.
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The modal can be active before it is shown, so it is answered only once it is
            // visible.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Stopping first makes the answer run at most once, even if answering opens another
            // modal or outlasts an interval.
            m_timer.stop();
            m_seen = true;
            m_answer(modal);
        });
        m_timer.start();
    }
    // Tests check this after the step returns, so an expected box that never appeared fails
    // instead of passing silently.
    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_answer;
    // As a member, the timer dies with the answerer, which is why tests scope each answerer in a
    // block so it cannot answer a later box.
    QTimer m_timer;
    bool m_seen = false;
};

// What a message box said, and the button pressed on it.
struct Asked final {
    QString text;
    // The box's informative text, where the change list for an externally changed file is checked.
    QString details;
};

// The control of the dialog that takes the keys; the dialog is closed when there is none, so
// the step that opened it ends.
QWidget* focusIn(QWidget* dialog) {
    // Rejecting closes the dialog, so the callers' ASSERT_TRUE can return from the answer without
    // leaving the blocking step waiting.
    QWidget* focused = dialog->focusWidget();
    if (!focused)
        static_cast<QDialog*>(dialog)->reject();
    return focused;
}

// Presses the message box's button whose text is `button` ("&Overwrite") and notes the box.
std::function<void(QWidget*)> press(const QString& button, std::optional<Asked>& asked) {
    // The optional is captured by reference, so it must outlive the answerer; tests declare it
    // before the answerer's block.
    return [button, &asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box) << modal->metaObject()->className();
        // Noted before pressing, so the test can read what the box said after it has closed.
        asked = Asked{box->text(), box->informativeText()};
        // The text must match exactly, mnemonic ampersand included, for example "&Overwrite".
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        // With no such button the box is rejected, so the step still returns and the test goes on.
        box->reject();
    };
}

// The same for a standard button, whose text is the platform's.
std::function<void(QWidget*)> press(QMessageBox::StandardButton button,
                                    std::optional<Asked>& asked) {
    return [button, &asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box) << modal->metaObject()->className();
        asked = Asked{box->text(), box->informativeText()};
        // Checked first, so a box lacking the standard button fails instead of clicking a null
        // widget.
        ASSERT_TRUE(box->button(button));
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
}

// 100 empty cells but cell 37, monster 84, and bytes past the 100th line the game keeps.
std::string dungeonBytes() {
    // Index 36 is cell 37: cells are the file's lines in order, counted from 1.
    std::vector<std::string> lines(100, "R..|x00x");
    lines[36] = "R..|x00T cave";
    // The trailing bytes after the 100th line must come back unchanged from every save, as
    // withCell37 expects.
    return crlfLines(lines) + "\x1a" + "notes";
}

class DungeonEditing : public testing::Test {
protected:
    // The previous directory is kept before entering the folder, so the destructor can restore it.
    // The window is waited on until active, because the Ctrl shortcuts only work in the active
    // window.
    DungeonEditing() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(folder.path());
        folder.write("Dungeon_1.dat", dungeonBytes());
        window.emplace(runBackups());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
    }
    ~DungeonEditing() override {
        // Unsaved edits would ask on closing.
        window.reset();
        // The window is destroyed before the directory is restored.
        QDir::setCurrent(m_previous);
    }

    QLineEdit* cell(int k) const {
        // Cells are found by object name, Edit1 to Edit100; a number without a widget gives null.
        return window->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
    }
    void load() {
        // Any box while loading is a failure; noBox is destroyed when load returns, so it never
        // answers later boxes.
        ModalAnswerer noBox([](QWidget* modal) {
            ADD_FAILURE() << "a box on loading";
            modal->close();
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    }
    // The window is active again after a box closed, as the operator finds it.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
    }
    void focusCell(int k) {
        activate();
        cell(k)->setFocus();
        // Focus changes arrive through events, so the wait ensures later keys reach this cell.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == cell(k); }));
    }
    void key(int k, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(cell(k), key, modifiers);
    }
    // Ctrl+S on the cell, in the active window that its shortcut needs.
    void save(int k) {
        focusCell(k);
        key(k, Qt::Key_S, Qt::ControlModifier);
    }
    // A missing file reads as "(none)", so the comparison fails showing that text.
    std::string fileBytes() const { return folder.read("Dungeon_1.dat").value_or("(none)"); }
    // The file as read with cell 37's line in place of its own.
    static std::string withCell37(const std::string& line) {
        std::string bytes = dungeonBytes();
        // 13 is the length of cell 37's loaded line, which occurs only once in the bytes. For
        // example, withCell37("R..|x00x cave") is the loaded file with only that line changed.
        return bytes.replace(bytes.find("R..|x00T cave"), 13, line);
    }

    TempFolder folder;
    std::optional<TfrmMain> window;

private:
    QString m_previous;
};

// The title without and with the trailing asterisk that marks unsaved edits.
const QString shown = QStringLiteral("Dungeon Editor - Dungeon_1");
const QString unsaved = shown + QLatin1Char('*');

TEST_F(DungeonEditing, DeleteEmptiesTheCellAndCtrlSSavesOnlyItsCodeWithABackup) {
    load();
    focusCell(37);
    EXPECT_EQ(cell(37)->text(), u"M84"_qs);
    key(37, Qt::Key_Delete);
    EXPECT_EQ(cell(37)->text(), QString());
    EXPECT_EQ(cell(37)->accessibleName(), u"Cell 37: empty"_qs);
    EXPECT_EQ(window->windowTitle(), unsaved);
    EXPECT_EQ(fileBytes(), dungeonBytes()) << "written before Ctrl+S";

    save(37);
    // Only the line's code changes: the " cave" after it and the bytes after the last line stay.
    EXPECT_EQ(fileBytes(), withCell37("R..|x00x cave"));
    EXPECT_EQ(window->windowTitle(), shown);
    // The newest backup must hold the file as it was before this save.
    QFile backup(runBackups().newestOf(folder.path(), "Dungeon_1.dat"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll().toStdString(), dungeonBytes());
}

// Cells run down columns of ten: cell k is row (k-1)%10+1, column (k-1)/10+1, so cell 37 is row 7,
// column 4.
TEST_F(DungeonEditing, EnterOpensTheCellDialogWhereANumberTypedAndEnterSetTheMonster) {
    load();
    focusCell(37);
    QString title;
    ModalAnswerer typing([&](QWidget* dialog) {
        title = dialog->windowTitle();
        QWidget* focused = focusIn(dialog);
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName(), u"spnMonster"_qs);
        // The monster's value is selected: typing replaces it.
        QTest::keyClicks(focused, u"256"_qs);
        QTest::keyClick(focused, Qt::Key_Return);
    });
    key(37, Qt::Key_Return);
    EXPECT_TRUE(typing.seen());
    EXPECT_EQ(title, u"Cell 37 (row 7, column 4)"_qs);
    EXPECT_EQ(cell(37)->text(), u"M256"_qs);
    save(37);
    EXPECT_EQ(fileBytes(), withCell37("R..|x00\0 cave"s));
}

TEST_F(DungeonEditing, TheCellDialogRefusesANumberALineCannotHold) {
    load();
    focusCell(37);
    QString problem;
    ModalAnswerer typing([&](QWidget* dialog) {
        QWidget* focused = focusIn(dialog);
        ASSERT_TRUE(focused);
        QTest::keyClicks(focused, u"13"_qs);
        QTest::keyClick(focused, Qt::Key_Return);
        // Read after Return while the dialog is still open, since a refused number keeps it shown.
        problem = dialog->findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog closed on 13";
        // The test closes the dialog itself, ending the F2 step with the cell unchanged.
        static_cast<QDialog*>(dialog)->reject();
    });
    key(37, Qt::Key_F2);
    EXPECT_TRUE(typing.seen());
    EXPECT_EQ(problem, u"A cell line cannot hold 13."_qs);
    EXPECT_EQ(cell(37)->text(), u"M84"_qs);
    EXPECT_EQ(window->windowTitle(), shown);
}

// One key sequence for EditKeys: keys are pressed in order on cell 37, and unsavedMark says
// whether the title must end with the asterisk.
struct KeysCase {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char* text; // what cell 37 shows after them
    bool unsavedMark;
};

// Undoing back to the loaded state clears the mark, as Ctrl_Z_undoes shows; undoing only one of
// two edits keeps it.
const KeysCase keysCases[] = {
    {"E_makes_an_exit", {{Qt::Key_E, Qt::NoModifier}}, "Exit", true},
    {"D_makes_a_drop", {{Qt::Key_D, Qt::NoModifier}}, "Drop", true},
    {"Backspace_empties", {{Qt::Key_Backspace, Qt::NoModifier}}, "", true},
    {"Ctrl_Z_undoes",
     {{Qt::Key_E, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}},
     "M84",
     false},
    {"Ctrl_Z_undoes_one_step",
     {{Qt::Key_E, Qt::NoModifier}, {Qt::Key_D, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}},
     "Exit",
     true},
    {"Ctrl_Y_redoes",
     {{Qt::Key_D, Qt::NoModifier},
      {Qt::Key_Z, Qt::ControlModifier},
      {Qt::Key_Y, Qt::ControlModifier}},
     "Drop",
     true},
    {"Ctrl_Shift_Z_redoes",
     {{Qt::Key_D, Qt::NoModifier},
      {Qt::Key_Z, Qt::ControlModifier},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
     "Drop",
     true},
};

// Lets gtest print a case by its name.
void PrintTo(const KeysCase& c, std::ostream* out) {
    *out << c.name;
}

class EditKeys : public DungeonEditing, public testing::WithParamInterface<KeysCase> {};

TEST_P(EditKeys, ActOnTheFocusedCell) {
    load();
    focusCell(37);
    for (const auto& [pressed, modifiers] : GetParam().keys)
        key(37, pressed, modifiers);
    EXPECT_EQ(cell(37)->text(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(window->windowTitle(), GetParam().unsavedMark ? unsaved : shown);
    // No key sequence writes the file; only Ctrl+S does.
    EXPECT_EQ(fileBytes(), dungeonBytes());
}

// Each name becomes the test's suffix, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EditKeys, testing::ValuesIn(keysCases),
                         [](const testing::TestParamInfo<KeysCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DungeonEditing, AFileTheGameChangedIsAskedAboutBeforeItIsWritten) {
    load();
    focusCell(37);
    key(37, Qt::Key_E);
    // The game puts monster 12 in cell 1.
    const std::string gameBytes = withLine(dungeonBytes(), 0, "R..|x00\x0c");
    folder.write("Dungeon_1.dat", gameBytes);

    std::optional<Asked> asked;
    {
        // The block ends the Cancel answerer before the Overwrite one exists; one answerer would
        // answer both boxes.
        ModalAnswerer cancel(press(QMessageBox::Cancel, asked));
        save(37);
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, u"Dungeon_1.dat was changed by another program since it was read."_qs);
    EXPECT_TRUE(asked->details.contains(u"Cell 1 (row 1, column 1): monster 0 → 12"_qs))
        << asked->details.toStdString();
    EXPECT_TRUE(
        asked->details.contains(u"Cell 37 (row 7, column 4): monster 84 → 0, item 0 → 1"_qs))
        << asked->details.toStdString();
    EXPECT_EQ(fileBytes(), gameBytes);
    EXPECT_EQ(window->windowTitle(), unsaved);

    {
        ModalAnswerer overwrite(press(u"&Overwrite"_qs, asked));
        save(37);
        EXPECT_TRUE(overwrite.seen());
    }
    // The literal is split because a hex escape takes every hex digit after it, so "\x0100" would
    // be read as one escape.
    EXPECT_EQ(fileBytes(), withCell37("R..|\x01"
                                      "00x cave"));
    // Overwrite writes the window's whole grid, so the other program's change to cell 1 is lost.
    EXPECT_EQ(window->windowTitle(), shown);
}

TEST_F(DungeonEditing, ReloadInTheChangeQuestionShowsTheGamesFile) {
    load();
    focusCell(37);
    key(37, Qt::Key_E);
    const std::string gameBytes = withLine(dungeonBytes(), 0, "R..|x00\x0c");
    folder.write("Dungeon_1.dat", gameBytes);
    std::optional<Asked> asked;
    {
        ModalAnswerer reload(press(u"&Reload"_qs, asked));
        save(37);
        EXPECT_TRUE(reload.seen());
    }
    // Reload drops the unsaved edit and shows the file as the other program left it, without
    // writing.
    EXPECT_EQ(cell(1)->text(), u"M12"_qs);
    EXPECT_EQ(cell(37)->text(), u"M84"_qs);
    EXPECT_EQ(window->windowTitle(), shown);
    EXPECT_EQ(fileBytes(), gameBytes);
}

TEST_F(DungeonEditing, AShortFileCannotBeEditedAndTheWindowSaysWhy) {
    folder.write("Dungeon_2.dat", numberedLines("R..|x00", 40));
    // Raising SpinEdit1 by one makes Button1 load Dungeon_2.dat, as the title check shows.
    window->findChild<QAbstractSpinBox*>(QStringLiteral("SpinEdit1"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    std::optional<Asked> asked;
    {
        ModalAnswerer ok(press(QMessageBox::Ok, asked));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    }
    // The file loads with a box but stays read-only: an edit key brings a box again and changes
    // nothing.
    focusCell(5);
    {
        ModalAnswerer ok(press(QMessageBox::Ok, asked));
        key(5, Qt::Key_E);
        EXPECT_TRUE(ok.seen());
    }
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->text.startsWith(
        u"Dungeon_2.dat has 40 lines; 100 were expected, so it cannot be edited."_qs))
        << asked->text.toStdString();
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_2"_qs);
    EXPECT_EQ(folder.read("Dungeon_2.dat"), numberedLines("R..|x00", 40));
}

TEST_F(DungeonEditing, LoadAndCloseAskBeforeUnsavedEditsGo) {
    load();
    focusCell(37);
    key(37, Qt::Key_D);
    std::optional<Asked> asked;
    {
        ModalAnswerer cancel(press(QMessageBox::Cancel, asked));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        EXPECT_TRUE(cancel.seen());
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, u"Dungeon_1.dat has edits that are not saved."_qs);
    EXPECT_EQ(cell(37)->text(), u"Drop"_qs);

    {
        ModalAnswerer cancel(press(QMessageBox::Cancel, asked));
        // close() returns false when Cancel is chosen, and the window stays.
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(cancel.seen());
    }
    EXPECT_TRUE(window->isVisible());

    {
        // Discard lets the load go ahead, so the file's cell 37 replaces the edit.
        ModalAnswerer discard(press(QMessageBox::Discard, asked));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        EXPECT_TRUE(discard.seen());
    }
    EXPECT_EQ(cell(37)->text(), u"M84"_qs);
    EXPECT_EQ(window->windowTitle(), shown);
    EXPECT_EQ(fileBytes(), dungeonBytes());
}

// Cells 1, 2 and 11 hold monster 5, the exit and item 7; cell 12 is empty.
std::string cornerBytes() {
    std::vector<std::string> lines(100, "R..|x00x");
    lines[0] = "R..|x00\x05";
    // Split for the same hex-escape reason as above.
    lines[1] = "R..|\x01"
               "00x";
    lines[10] = "RS.|\x07"
                "00x";
    return crlfLines(lines);
}

TEST_F(DungeonEditing, ARectangleCopiedAndPastedIsOneStepAndSaved) {
    folder.write("Dungeon_1.dat", cornerBytes());
    load();
    focusCell(1);
    // Shift+Down from cell 1 moves focus to cell 2, and Shift+Right adds 10, reaching cell 12. The
    // selection covers cells 1, 2, 11 and 12.
    key(1, Qt::Key_Down, Qt::ShiftModifier);
    key(2, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), cell(12));
    // A screen reader hears the selection as it grows.
    EXPECT_EQ(cell(12)->accessibleDescription(),
              u"4 cells selected, rows 1 to 2, columns 1 to 2"_qs);
    key(12, Qt::Key_C, Qt::ControlModifier);
    // A plain arrow ends the selection; the copy stays. The cell reached is told by its row
    // and column.
    key(12, Qt::Key_Right);
    EXPECT_TRUE(cell(22)->accessibleDescription().startsWith(u"row 2, column 3: "_qs))
        << cell(22)->accessibleDescription().toStdString();
    key(22, Qt::Key_Right);
    key(32, Qt::Key_Right);
    // The trip from 42 to 41 and back checks that plain arrows move focus without selecting.
    key(42, Qt::Key_Up);
    key(41, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), cell(42));
    // The copied rectangle lands with its top-left at cell 42: cell 1 goes to 42, 2 to 43, 11 to
    // 52 and empty 12 to 53.
    key(42, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(42)->text(), u"M5"_qs);
    EXPECT_EQ(cell(43)->text(), u"Exit"_qs);
    EXPECT_EQ(cell(52)->text(), u"I7"_qs);
    EXPECT_EQ(cell(53)->text(), QString());
    EXPECT_EQ(cell(1)->text(), u"M5"_qs) << "the copy took the cells away";

    save(42);
    std::string expected = cornerBytes();
    expected = withLine(expected, 41, "R..|x00\x05");
    expected = withLine(expected, 42,
                        "R..|\x01"
                        "00x");
    expected = withLine(expected, 51,
                        "RS.|\x07"
                        "00x");
    EXPECT_EQ(fileBytes(), expected);

    // One undo takes back the whole paste. It leaves the mark, since the grid now differs from
    // what was saved.
    key(42, Qt::Key_Z, Qt::ControlModifier);
    for (const int k : {42, 43, 52, 53})
        EXPECT_EQ(cell(k)->text(), QString()) << "cell " << k << " after one undo";
    EXPECT_EQ(window->windowTitle(), unsaved);
}

TEST_F(DungeonEditing, APasteAtTheEdgeLeavesOutWhatFallsOffTheGrid) {
    folder.write("Dungeon_1.dat", cornerBytes());
    load();
    focusCell(1);
    // Shift+Right selects cells 1 and 11.
    key(1, Qt::Key_Right, Qt::ShiftModifier);
    key(11, Qt::Key_C, Qt::ControlModifier);
    // End goes to the last column of the row, 91, and PageDown goes to the last row of the column,
    // 100.
    key(11, Qt::Key_End);
    key(91, Qt::Key_PageDown);
    // Cell 1 lands on 100, and cell 11 would fall in column 11, off the grid, so it is left out.
    key(100, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(100)->text(), u"M5"_qs);
    save(100);
    EXPECT_EQ(fileBytes(), withLine(cornerBytes(), 99, "R..|x00\x05"));
}

TEST_F(DungeonEditing, DeleteAndCutEmptyTheWholeSelection) {
    folder.write("Dungeon_1.dat", cornerBytes());
    load();
    focusCell(1);
    key(1, Qt::Key_Down, Qt::ShiftModifier);
    // Delete empties both selected cells; cell 11, outside the selection, keeps its item.
    key(2, Qt::Key_Delete);
    EXPECT_EQ(cell(1)->text(), QString());
    EXPECT_EQ(cell(2)->text(), QString());
    EXPECT_EQ(cell(11)->text(), u"I7"_qs);
    key(2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(1)->text(), u"M5"_qs);
    EXPECT_EQ(cell(2)->text(), u"Exit"_qs);

    // Ctrl+X empties the selection and keeps it for the paste at cell 12.
    key(2, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cell(1)->text(), QString());
    EXPECT_EQ(cell(2)->text(), QString());
    key(2, Qt::Key_Right);
    key(12, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(12)->text(), u"M5"_qs);
    EXPECT_EQ(cell(13)->text(), u"Exit"_qs);
}

TEST_F(DungeonEditing, F8GoesToTheNextMonsterWithoutAName) {
    std::vector<std::string> lines(100, "R..|x00x");
    lines[19] = "R..|x00A";   // cell 20: monster 65, past the names
    lines[69] = "R..|x00A";   // cell 70
    lines[4] = "R..|x00\x01"; // cell 5: monster 1, which has a name
    folder.write("Dungeon_1.dat", crlfLines(lines));
    // 64 names, so monsters above that number have none.
    folder.write("Monster Names.dat", numberedLines("Name ", 64));
    load();
    focusCell(1);
    // F8 skips cell 5, goes 20 then 70, and wraps back to 20. Keys go to whichever widget has
    // focus, since F8 moves it.
    for (const int expected : {20, 70, 20}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_EQ(QApplication::focusWidget(), cell(expected));
    }
}

// Opens cell 37's menu as the operator does, waits for it, notes its entries and picks Exit.
QStringList pickExitFromTheMenu(const std::function<void()>& open) {
    QStringList entries;
    bool shown = false;
    // Showing a menu blocks, so a timer started before open() reads and answers the menu from
    // inside it.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        shown = true;
        for (QAction* act : menu->actions())
            if (!act->isSeparator())
                entries << act->text();
        // Exit is triggered before closing, so the pick happens inside the menu's own loop.
        for (QAction* act : menu->actions())
            if (act->text() == u"E&xit"_qs)
                act->trigger();
        menu->close();
    });
    poll.start();
    open();
    // The wait also covers a menu that opens without blocking.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; })) << "no menu";
    return entries;
}

TEST_F(DungeonEditing, TheMenuKeyAndShiftF10OpenTheCellsMenuWithItsEdits) {
    const QStringList entries{u"&Empty"_qs, u"E&xit"_qs,  u"&Drop"_qs, u"&Cell..."_qs, u"Cu&t"_qs,
                              u"&Copy"_qs,  u"&Paste"_qs, u"&Undo"_qs, u"&Redo"_qs,    u"&Save"_qs};
    load();
    focusCell(37);
    // The event the system makes of the Menu key.
    EXPECT_EQ(pickExitFromTheMenu([&] {
                  const QPoint middle = cell(37)->rect().center();
                  // A Keyboard-reason event at the cell's centre, with its screen position from
                  // mapToGlobal.
                  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle,
                                            cell(37)->mapToGlobal(middle), Qt::NoModifier);
                  QApplication::sendEvent(cell(37), &menuKey);
              }),
              entries);
    // The cell's text can change only after the menu has closed, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(37)->text() == u"Exit"_qs; }));
    EXPECT_EQ(window->windowTitle(), unsaved);

    // The window is active again once the menu has gone: the undo shortcut needs it.
    focusCell(37);
    key(37, Qt::Key_Z, Qt::ControlModifier);
    // The undo restores M84, so the second pick must change the cell again.
    ASSERT_EQ(cell(37)->text(), u"M84"_qs);
    EXPECT_EQ(pickExitFromTheMenu([&] { key(37, Qt::Key_F10, Qt::ShiftModifier); }), entries);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(37)->text() == u"Exit"_qs; }));
}

} // namespace
