// What a screen reader says of each control, read through the accessibility interface on
// the offscreen platform: every control that takes the focus, every list and every arrow
// has a name, and a box is named after the label beside it.
#include "EveryWindow.h"
#include "look/Accessibility.h"
#include "propedit/UnsavedMark.h"
#include "tests/support/AccessibleNames.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <stdexcept>

namespace {

class ScreenReader : public testing::TestWithParam<EditorWindow> {};

TEST_P(ScreenReader, EveryControlHasAName) {
    const ShownWindow shown(GetParam());
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::vector<AccessibleControl> controls = accessibleControls(window);
    ASSERT_FALSE(controls.empty());
    for (const AccessibleControl& control : controls) {
        if (needsName(control)) {
            EXPECT_FALSE(control.name.trimmed().isEmpty()) << testing::PrintToString(control);
        }
    }
}

// Names that say which control is which: a box by its label, the two boxes of a defaults
// row by their side, an arrow by what it does, a status box by its own label.
struct NamedControl {
    const char* window;
    const char* control;
    const char* name;
};

const NamedControl namedControls[] = {
    {"frmMain", "txtMaintenance", "Maintenance"},
    {"frmMain", "txtVersion", "Version"},
    {"frmMain", "txtLottery", "Lottery Numbers"},
    {"frmMain", "lstGangs", "Gangs"},
    {"frmMain", "txtAge", "Age Minimum"},
    {"frmMain", "Check1", "Auto High Score"},
    {"frmMain", "Command2", "Armor"},
    {"frmDefaults", "txtMinStrength", "Min Strength"},
    {"frmDefaults", "txtMaxCharm", "Max Charm"},
    {"frmDefaults", "txtMinPocketMoney", "Min Money"},
    {"frmDefaults", "SpinButton2.up", "Increase Max Charm"},
    {"frmDefaults", "SpinButton2.down", "Decrease Max Charm"},
    {"frmDefaults", "spinMinAge.up", "Increase Min Age"},
    {"frmDefaults", "SpinButton23.down", "Decrease Min Height"},
    {"frmLevel", "txtLevel(3)", "Level 3"},
    {"frmLevel", "txtLevel(0)", "Additional Levels"},
    {"frmLevel", "txtLevel(19)", "Level 19"},
    {"frmDrinks", "Text1(0)", "Drink 1"},
    {"frmDrinks", "Text1(13)", "Drink 14"},
    {"frmMixedDrinks", "txtMixed(1)", "Constitution"},
    {"frmMixedDrinks", "txtCounter", "Drink Number"},
    {"frmMixedDrinks", "Slider1", "Drink"},
    {"frmArmor", "txtArmor(0)", "Armor Name"},
    {"frmArmor", "txtArmor(3)", "Class"},
    {"frmWeapon", "txtWeapon(6)", "Medium"},
    {"frmMonster", "List1", "Monsters"},
    {"frmMonster", "txtMonster(0)", "Monster Name"},
    {"frmMonster", "txtMonster(2)", "Monster Field 3"},
    {"frmMonster", "Picture1", "Monster picture"},
    {"frmDefaults", "SpinButton2", "Max Charm arrows"},
    {"frmDefaults", "spinMinAge", "Min Age arrows"},
    {"HistoryWindow", "lstBackups", "Backups"},
    {"HistoryWindow", "lstChanges", "Differences from the file now"},
    {"HistoryWindow", "cmdRestore", "Restore"},
    {"HistoryWindow", "cmdClose", "Close"},
};

class ScreenReaderNames : public testing::TestWithParam<EditorWindow> {};

TEST_P(ScreenReaderNames, NamesSayWhatTheControlIs) {
    const ShownWindow shown(GetParam());
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    std::map<QString, QString> heard;
    for (const AccessibleControl& control : accessibleControls(window))
        heard[control.control] = control.name;
    // Arrows share their object names within each spin control, so they are looked up by it.
    for (QWidget* arrow : window->findChildren<QWidget*>()) {
        if (arrow->objectName() != QStringLiteral("up") &&
            arrow->objectName() != QStringLiteral("down"))
            continue;
        const QString key =
            arrow->parentWidget()->objectName() + QLatin1Char('.') + arrow->objectName();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(arrow);
        heard[key] = face ? face->text(QAccessible::Name) : QString();
    }

    for (const NamedControl& expected : namedControls) {
        if (GetParam().className != expected.window)
            continue;
        const auto found = heard.find(QString::fromLatin1(expected.control));
        ASSERT_NE(found, heard.end()) << expected.control << " is not presented";
        EXPECT_EQ(found->second, QString::fromLatin1(expected.name)) << expected.control;
    }
}

// What a screen reader is told of a change without a move of the focus: the new description of
// the control that has the focus. (The test platform passes no accessibility events on; the
// end-to-end test hears them on the accessibility bus.)
QString told() {
    QWidget* focused = QApplication::focusWidget();
    QAccessibleInterface* face = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
    return face ? face->text(QAccessible::Description) : QString();
}

QWidget* openShown(const ShownWindow& shown) {
    QWidget* window = shown.window.get();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    activate(window);
    return window;
}

// Next and Previous tell the record shown and its place; a record window shows the place.
TEST(Announcements, NextAndPreviousTellTheRecordShown) {
    const struct {
        const char* window;
        Qt::Key key; // Next's access key, pressed in the first box
        const char* heard;
        const char* shown; // in lblPosition; none for the mixed drinks, whose counter shows it
    } cases[] = {
        {"frmArmor", Qt::Key_N, "Chain Mail, 2 of 13", "2 of 13"},
        {"frmWeapon", Qt::Key_N, "2 of 71", "2 of 71"},
        {"frmMixedDrinks", Qt::Key_N, "Drink 3 of 96", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const ShownWindow shown(editorWindow(c.window));
        QWidget* window = openShown(shown);
        QWidget* first = window->findChild<QWidget*>(QStringLiteral("txtArmor(0)"));
        if (!first)
            first = window->findChild<QWidget*>(QStringLiteral("txtWeapon(0)"));
        if (!first)
            first = window->findChild<QWidget*>(QStringLiteral("txtMixed(0)"));
        ASSERT_TRUE(first);
        first->setFocus();
        pressAccessKey(first, c.key);
        EXPECT_EQ(told(), QLatin1String(c.heard));
        if (c.shown) {
            auto* position = window->findChild<QLabel*>(QStringLiteral("lblPosition"));
            ASSERT_TRUE(position);
            EXPECT_EQ(position->text(), QLatin1String(c.shown));
            pressAccessKey(first, Qt::Key_P);
            EXPECT_EQ(position->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("1"));
            EXPECT_TRUE(told().endsWith(QStringLiteral(", 1 of ") +
                                        position->text().section(QLatin1Char(' '), 2)))
                << told().toStdString();
        }
    }
}

// Up and Down in a defaults box tell the new value.
TEST(Announcements, AStepInTheDefaultsTellsTheNewValue) {
    const ShownWindow shown(editorWindow("frmDefaults"));
    QWidget* window = openShown(shown);
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtMinCharm"));
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(told(), QStringLiteral("19"));
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(told(), QStringLiteral("17"));
    EXPECT_EQ(box->text(), QStringLiteral(" 17"));
}

// A box of the defaults is heard by its own name only: no label names it by the row alone.
TEST(DefaultsNames, NoLabelNamesABoxByItsRowAlone) {
    const ShownWindow shown(editorWindow("frmDefaults"));
    QWidget* window = shown.window.get();
    for (const char* name : {"txtMinCharm", "txtMaxCharm", "txtMinAge"}) {
        auto* box = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(box) << name;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(face);
        const auto labels = face->relations(QAccessible::Label);
        for (const auto& [other, relation] : labels)
            EXPECT_EQ(other->text(QAccessible::Name), face->text(QAccessible::Name)) << name;
    }
}

// Each window is presented as a frame, as a main window or dialog is, not as a filler.
class WindowRole : public testing::TestWithParam<EditorWindow> {};

TEST_P(WindowRole, IsAFrame) {
    static const bool exposed = [] {
        exposeWindowsAsFrames();
        return true;
    }();
    ASSERT_TRUE(exposed);
    const ShownWindow shown(GetParam());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shown.window.get());
    ASSERT_TRUE(face);
    // A question box is told as a dialog, a window of its own too.
    EXPECT_EQ(face->role(), qobject_cast<QDialog*>(shown.window.get()) ? QAccessible::Dialog
                                                                       : QAccessible::Window);
    // Named by its title as shown, without the place of the unsaved-edits mark; the change
    // question, titled by the program only, by what it asks.
    EXPECT_EQ(face->text(QAccessible::Name), GetParam().className == "ChangeQuestion"
                                                 ? QStringLiteral("Armor.dat was changed")
                                                 : plainTitle(shown.window.get()));
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowRole, testing::ValuesIn(editorWindows()),
                         everyWindowName);
INSTANTIATE_TEST_SUITE_P(EveryWindow, ScreenReader, testing::ValuesIn(editorWindows()),
                         everyWindowName);
INSTANTIATE_TEST_SUITE_P(EveryWindow, ScreenReaderNames, testing::ValuesIn(editorWindows()),
                         everyWindowName);

} // namespace
