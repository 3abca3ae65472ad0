#include "EditorTestSupport.h"
#include "look/Look.h"
#include "look/Scale.h"
#include "propedit/TextBox.h"
#include "tests/support/DesktopFont.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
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
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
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
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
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

// Questions made up of records named "1 Cloth Tunic", "2 Cloth Tunic", ..., whose cost the
// file and the window both changed. Kept in one place, as the merge reads its versions where
// they lie.
class MadeUpTable {
public:
    // `value` stands before each cost, to make the columns as wide as a case needs.
    MadeUpTable(std::size_t records, const std::string& value, bool bothDiffer)
        : m_base(records, value + "15"), m_theirs(records, value + "14"),
          m_mine(records, value + (bothDiffer ? "16" : "14")) {}

    TableMerge merge() const {
        const TableLabels labels{{"Cost"}, [](std::size_t row, const TableVersion&) {
                                     return std::to_string(row + 1) + " Cloth Tunic";
                                 }};
        return TableMerge(labels, versionOf(m_base), versionOf(m_theirs), versionOf(m_mine));
    }

private:
    static TableVersion versionOf(const std::vector<std::string>& costs) {
        return {costs.size(),
                [&costs](std::size_t row, std::size_t) -> std::string_view { return costs[row]; }};
    }

    std::vector<std::string> m_base;
    std::vector<std::string> m_theirs;
    std::vector<std::string> m_mine;
};

const QString armorPath = QStringLiteral("/bbs/kelvarn/Armor.dat");

struct ListCase {
    const char* name;
    std::size_t records;
    std::size_t valueLength; // of the text before each cost
    bool bothDiffer;         // the case where the operator must choose
    double desktopPoints;    // 18: the usual 9 points at 192 dots per inch
};

const ListCase listCases[] = {
    {"OneFieldChangedByBoth", 1, 0, true, 0},
    {"OneFieldChangedByBoth_192dpi", 1, 0, true, 18},
    {"FiveFields", 5, 0, false, 0},
    {"FiveFields_192dpi", 5, 0, false, 18},
    {"TwoFieldsWiderThanTheScreen", 2, 150, true, 0},
    {"TwoFieldsWiderThanTheScreen_192dpi", 2, 150, true, 18},
    {"ColumnsWiderThanTheCaptions", 2, 20, false, 0},
    // 9 points at 384 dots per inch: the buttons are wider than the screen side by side.
    {"OneFieldChangedByBoth_384dpi", 1, 0, true, 36},
};

// The part of the control the operator sees: its place on the screen, cut by every control
// it sits in (a scroll area's view among them).
QRect seenPart(const QWidget* control) {
    QRect seen(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget())
        seen &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    return seen;
}

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangeQuestionListSize : public testing::TestWithParam<ListCase> {};

// Every row listed lies inside the list's view, under no scroll bar, each column as wide as
// its caption and its cells; and the operator sees each row from top to bottom in the box, a
// box no larger than the screen (scrolled sideways where the values are wider than it).
TEST_P(ChangeQuestionListSize, EveryRowListedIsInSight) {
    const ListCase& c = GetParam();
    const DesktopFont desktop(c.desktopPoints);
    const MadeUpTable made(c.records, std::string(c.valueLength, 'w'), c.bothDiffer);
    ChangeQuestion question(nullptr, {armorPath}, made.merge());
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));

    auto* list = question.findChild<QTableWidget*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), static_cast<int>(c.records));
    const QRect view = list->viewport()->rect();
    std::vector<QRect> bars; // in the view's coordinates
    for (const QScrollBar* bar : list->findChildren<QScrollBar*>())
        if (bar->isVisible())
            bars.emplace_back(list->viewport()->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))),
                              bar->size());
    const QRect seen = seenPart(list->viewport());
    for (int row = 0; row < list->rowCount(); ++row) {
        QRect place;
        for (int column = 0; column < list->columnCount(); ++column)
            place |= list->visualRect(list->model()->index(row, column));
        EXPECT_TRUE(view.contains(place))
            << "row " << row << " at " << place.x() << "," << place.y() << " " << place.width()
            << "x" << place.height() << " lies outside the list's view of " << view.width() << "x"
            << view.height();
        for (const QRect& bar : bars)
            EXPECT_FALSE(bar.intersects(place)) << "a scroll bar covers row " << row;
        const QRect onScreen(list->viewport()->mapToGlobal(place.topLeft()), place.size());
        EXPECT_TRUE(seen.top() <= onScreen.top() && onScreen.bottom() <= seen.bottom())
            << "row " << row << " is cut off in the box";
    }
    const QHeaderView* header = list->horizontalHeader();
    // The width the widest cell of the column needs, as the view measures it.
    const auto cellsWidth = [list](int column) {
        return static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column);
    };
    for (int column = 0; column < list->columnCount(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << "the caption of column " << column << " is cut";
        EXPECT_GE(header->sectionSize(column), cellsWidth(column))
            << "the cells of column " << column << " are cut";
    }
    const QRect room = question.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(question.frameGeometry()))
        << "the box at " << question.frameGeometry().x() << "," << question.frameGeometry().y()
        << " " << question.frameGeometry().width() << "x" << question.frameGeometry().height()
        << " on a screen of " << room.width() << "x" << room.height();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChangeQuestionListSize, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

// A question taller than the screen fits the screen and scrolls above its buttons: the
// buttons are in sight, and so is each row the arrow keys reach.
TEST(ChangeQuestionListSize, AQuestionTallerThanTheScreenScrollsToTheRowWithTheFocus) {
    const DesktopFont desktop(27); // 9 points at 288 dots per inch
    const MadeUpTable made(ChangeQuestion::mostListed, "", true);
    ChangeQuestion question(nullptr, {armorPath}, made.merge());
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    EXPECT_TRUE(question.screen()->availableGeometry().contains(question.frameGeometry()));
    auto* list = question.findChild<QTableWidget*>();
    ASSERT_TRUE(list);
    const QRect seen = seenPart(list->viewport());
    ASSERT_LT(seen.height(), list->viewport()->height()) << "the question fits the screen";
    for (const QPushButton* button : question.findChildren<QPushButton*>())
        EXPECT_EQ(seenPart(button).size(), button->size()) << button->text().toStdString();

    activate(&question);
    list->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
        QTest::keyClick(list, key);
        const QRect row = list->visualRect(list->model()->index(list->currentRow(), 0));
        const QRect onScreen(list->viewport()->mapToGlobal(row.topLeft()), row.size());
        EXPECT_TRUE(seenPart(list->viewport()).contains(onScreen))
            << "row " << list->currentRow() << " is out of sight";
    }
}

// The name a control is heard by: a button by its caption, the list as "list".
QString heardAs(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    return qobject_cast<const QTableWidget*>(control) ? QStringLiteral("list") : QString();
}

// Tab goes from the list to each button in turn and back to the list, Shift+Tab the other way;
// the arrow keys move from row to row inside it. The row with the focus is selected, so it
// shows; no row shows as selected when the focus is elsewhere.
TEST(ChangeQuestionKeys, TabGoesFromTheListToEachButtonAndBack) {
    const struct {
        const char* name;
        bool bothDiffer;
        QStringList stops; // after the list, by Tab
    } cases[] = {
        {"Keep both offered",
         false,
         {QStringLiteral("&Keep Both Changes"), QStringLiteral("&Overwrite Their Changes"),
          QStringLiteral("&Reload"), QStringLiteral("&Cancel"), QStringLiteral("list")}},
        {"Keep both not offered",
         true,
         {QStringLiteral("&Overwrite Their Changes"), QStringLiteral("&Reload"),
          QStringLiteral("&Cancel"), QStringLiteral("list")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MadeUpTable made(3, "", c.bothDiffer);
        ChangeQuestion question(nullptr, {armorPath}, made.merge());
        question.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
        activate(&question);
        auto* list = question.findChild<QTableWidget*>();
        ASSERT_TRUE(list);
        const auto selectedRows = [list] {
            std::set<int> rows;
            for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
                rows.insert(index.row());
            return rows;
        };

        // From Cancel, where the focus starts, Tab reaches the list.
        ASSERT_EQ(heardAs(QApplication::focusWidget()), QStringLiteral("&Cancel"));
        EXPECT_TRUE(selectedRows().empty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(heardAs(QApplication::focusWidget()), QStringLiteral("list"));
        EXPECT_EQ(selectedRows(), std::set<int>{0});
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(selectedRows(), std::set<int>{1});

        QStringList stops;
        for (qsizetype k = 0; k < c.stops.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << heardAs(QApplication::focusWidget());
            if (k == 0) {
                EXPECT_TRUE(selectedRows().empty()) << "a row still shows as selected";
            }
        }
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(selectedRows(), std::set<int>{1});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(heardAs(QApplication::focusWidget()), QStringLiteral("&Cancel"));
    }
}

// A screen reader hears the box named by what it asks, and each row of the list, from
// whichever of its cells has the focus, with the names of its columns.
TEST(ChangeQuestionScreenReader, TheBoxSaysWhatItAsksAndEachRowItsColumns) {
    const MadeUpTable made(2, "", true);
    ChangeQuestion question(nullptr, {armorPath}, made.merge());
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&question);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Armor.dat was changed"));

    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(question.findChild<QTableWidget*>());
    ASSERT_TRUE(list && list->tableInterface());
    const QString rows[] = {
        QStringLiteral("1 Cloth Tunic, Cost: as read 15, file now 14, this window 16, "
                       "changed by both, differently"),
        QStringLiteral("2 Cloth Tunic, Cost: as read 15, file now 14, this window 16, "
                       "changed by both, differently"),
    };
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < list->tableInterface()->columnCount(); ++column) {
            QAccessibleInterface* cell = list->tableInterface()->cellAt(row, column);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text(QAccessible::Name), rows[row]) << row << ", " << column;
        }
}

// The question said in words is named by what it asks too; where every file it asks about is
// gone, its Overwrite button writes them again and says so, by an access key of its own.
struct WordsCase {
    const char* name;
    QStringList paths;
    QStringList missing;
    QHash<QString, QString> links;
    QString heard;
    QStringList buttons;
};

void PrintTo(const WordsCase& c, std::ostream* out) {
    *out << c.name;
}

const QString drinksPath = QStringLiteral("/bbs/kelvarn/Drinks.dat");
const QString namesPath = QStringLiteral("/bbs/kelvarn/Monster Names.dat");
const QString recordsPath = QStringLiteral("/bbs/kelvarn/New Monster.dat");

const WordsCase wordsCases[] = {
    {"OneFileGone",
     {drinksPath},
     {drinksPath},
     {},
     QStringLiteral("Drinks.dat is gone"),
     {QStringLiteral("&Write It Again"), QStringLiteral("&Reload"), QStringLiteral("&Cancel")}},
    {"BothFilesGone",
     {namesPath, recordsPath},
     {namesPath, recordsPath},
     {},
     QStringLiteral("Monster Names.dat and New Monster.dat are gone"),
     {QStringLiteral("&Write Them Again"), QStringLiteral("&Reload"), QStringLiteral("&Cancel")}},
    {"OneOfTwoGone",
     {namesPath, recordsPath},
     {recordsPath},
     {},
     QStringLiteral("Monster Names.dat and New Monster.dat were changed"),
     {QStringLiteral("&Overwrite Their Changes"), QStringLiteral("&Reload"),
      QStringLiteral("&Cancel")}},
    {"LinkInItsPlace",
     {drinksPath},
     {},
     {{drinksPath, QStringLiteral("/tmp/elsewhere")}},
     QStringLiteral("Drinks.dat was changed"),
     {QStringLiteral("&Overwrite Their Changes"), QStringLiteral("&Reload"),
      QStringLiteral("&Cancel")}},
};

class ChangeQuestionInWords : public testing::TestWithParam<WordsCase> {};

TEST_P(ChangeQuestionInWords, NamesWhatItAsksAndItsButtonsWhatTheyDo) {
    const WordsCase& c = GetParam();
    ChangeQuestion question(nullptr, c.paths, c.missing, c.links);
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&question);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(QAccessible::Name), c.heard);

    QStringList buttons;
    std::set<QChar> keys;
    for (const QPushButton* button : question.findChildren<QPushButton*>()) {
        buttons << button->text();
        const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << button->text().toStdString() << " has no access key";
        EXPECT_TRUE(keys.insert(button->text().at(amp + 1).toLower()).second)
            << button->text().toStdString() << " shares its access key";
    }
    EXPECT_EQ(buttons, c.buttons);

    // The first button's access key gives what Overwrite gives.
    activate(&question);
    const QString first = c.buttons.front();
    const auto letter =
        static_cast<Qt::Key>(first.at(first.indexOf(QLatin1Char('&')) + 1).toUpper().unicode());
    pressAccessKey(QApplication::focusWidget(), letter);
    EXPECT_TRUE(QTest::qWaitFor([&question] { return !question.isVisible(); }, 5000));
    EXPECT_EQ(question.answer(), ChangeAnswer::Overwrite);
}

INSTANTIATE_TEST_SUITE_P(Files, ChangeQuestionInWords, testing::ValuesIn(wordsCases),
                         [](const testing::TestParamInfo<WordsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
