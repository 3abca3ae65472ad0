// What a screen reader says of each control, read through the accessibility interface on
// the offscreen platform: every control that takes the focus, every list and every arrow
// has a name, and a box is named after the label beside it.
#include "EveryWindow.h"
#include "tests/support/AccessibleNames.h"

#include <QAccessible>
#include <map>

namespace {

class ScreenReader : public testing::TestWithParam<EveryWindowCase> {};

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
};

class ScreenReaderNames : public testing::TestWithParam<EveryWindowCase> {};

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
        if (GetParam().name != std::string(expected.window))
            continue;
        const auto found = heard.find(QString::fromLatin1(expected.control));
        ASSERT_NE(found, heard.end()) << expected.control << " is not presented";
        EXPECT_EQ(found->second, QString::fromLatin1(expected.name)) << expected.control;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ScreenReader, testing::ValuesIn(everyWindow()),
                         everyWindowName);
INSTANTIATE_TEST_SUITE_P(EveryWindow, ScreenReaderNames, testing::ValuesIn(everyWindow()),
                         everyWindowName);

} // namespace
