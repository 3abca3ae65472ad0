#include "dungeon/TfrmMain.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

// What a message box showed before the operator pressed its OK button.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Watches for the next message box while a step runs, notes what it shows and presses OK.
class BoxAnswerer final {
public:
    BoxAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    const std::optional<SeenBox>& seen() const { return m_seen; }

private:
    void answer() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            m_seen = SeenBox{box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            m_timer.stop();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
    }

    QTimer m_timer;
    std::optional<SeenBox> m_seen;
};

// What one cell shows.
struct CellLook {
    QString text;
    QColor colour;
    QRect geometry;
    bool operator==(const CellLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CellLook& look) {
    return out << '"' << look.text.toStdString() << "\" " << look.colour.name().toStdString() << ' '
               << look.geometry.x() << ',' << look.geometry.y() << ' ' << look.geometry.width()
               << 'x' << look.geometry.height();
}

const QColor green(0, 128, 0);
const QColor navy(0, 0, 128);
const QColor blue(0, 0, 255);
const QColor purple(128, 0, 128);
const QColor white(255, 255, 255);

// The background text boxes have on this platform, the window colour of the cells.
QColor windowColour() {
    return QApplication::palette("QLineEdit").color(QPalette::Base);
}

// Where cell k stands in the grid before a load stretches it: cells 1 to 10 down the first
// column, 11 to 20 down the second, and so on.
QRect gridPlace(int k, int width = 56, int height = 21) {
    static const int columnLeft[10] = {1, 65, 129, 193, 257, 321, 385, 449, 513, 577};
    static const int rowTop[10] = {87, 119, 151, 183, 215, 247, 279, 311, 343, 375};
    return {columnLeft[(k - 1) / 10], rowTop[(k - 1) % 10], width, height};
}

class DungeonWindow : public testing::Test {
protected:
    DungeonWindow() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(folder.path());
        window.emplace(runBackups());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
    }
    ~DungeonWindow() override {
        window.reset();
        QDir::setCurrent(m_previous);
    }

    template <typename W> W* control(const QString& name) const {
        W* widget = window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* cell(int k) const { return control<QLineEdit>(QStringLiteral("Edit%1").arg(k)); }
    QAbstractSpinBox* numberBox() const { return control<QAbstractSpinBox>(u"SpinEdit1"_qs); }

    CellLook look(int k) const {
        QLineEdit* box = cell(k);
        return {box->text(), box->palette().color(QPalette::Base), box->geometry()};
    }

    // Types the number as the operator does: select what the box holds and type over it.
    void typeNumber(const QString& text) {
        numberBox()->setFocus();
        QTest::keyClick(numberBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(numberBox(), Qt::Key_Delete);
        QTest::keyClicks(numberBox(), text);
    }

    // Presses Load with the mouse and tells what message box the load showed, if any.
    std::optional<SeenBox> load() {
        BoxAnswerer answerer;
        QTest::mouseClick(control<QPushButton>(u"Button1"_qs), Qt::LeftButton);
        return answerer.seen();
    }

    TempFolder folder;
    std::optional<TfrmMain> window;

private:
    QString m_previous;
};

// Every line the same.
std::string sameLines(const std::string& line) {
    std::string bytes;
    for (int k = 1; k <= 100; ++k)
        bytes += line + "\r\n";
    return bytes;
}

TEST_F(DungeonWindow, StartState) {
    // A dungeon file in the folder is not read at start.
    folder.write("Dungeon_1.dat", sameLines("RSE|x00A"));
    window.emplace(runBackups());

    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor"_qs);
    EXPECT_EQ(window->geometry(), QRect(144, 93, 648, 460));
    EXPECT_EQ(numberBox()->text(), u"1"_qs);
    EXPECT_EQ(numberBox()->geometry(), QRect(106, 40, 56, 22));
    EXPECT_EQ(numberBox()->palette().color(QPalette::Base), QColor(116, 116, 116));
    EXPECT_EQ(numberBox()->palette().color(QPalette::Text), white);
    EXPECT_EQ(control<QPushButton>(u"Button1"_qs)->text(), u"&Load"_qs);
    EXPECT_EQ(control<QPushButton>(u"Button1"_qs)->geometry(), QRect(167, 40, 75, 25));
    EXPECT_EQ(control<QPushButton>(u"BitBtn1"_qs)->text(), u"&Close"_qs);
    EXPECT_EQ(control<QPushButton>(u"BitBtn1"_qs)->geometry(), QRect(336, 40, 75, 25));
    EXPECT_EQ(control<QLabel>(u"Label1"_qs)->text(), u"Dungeon #"_qs);

    const struct {
        const char* name;
        const char* text;
        QColor colour;
        QRect at;
    } legend[] = {
        {"Label2", "Monsters", green, {61, 4, 52, 13}},
        {"Label3", "Exit", navy, {120, 4, 22, 13}},
        {"Label5", "Items", blue, {152, 4, 31, 13}},
        {"Label6", "Drops", purple, {189, 4, 34, 13}},
    };
    for (const auto& entry : legend) {
        SCOPED_TRACE(entry.name);
        const QLabel* label = control<QLabel>(QLatin1String(entry.name));
        EXPECT_EQ(label->text(), QLatin1String(entry.text));
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->palette().color(QPalette::Window), entry.colour);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), white);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->geometry(), entry.at);
    }

    for (int k = 1; k <= 100; ++k) {
        EXPECT_EQ(look(k), (CellLook{QString(), windowColour(), gridPlace(k)})) << "Edit" << k;
        EXPECT_TRUE(cell(k)->font().bold());
        EXPECT_EQ(cell(k)->palette().color(QPalette::Text), white);
        EXPECT_TRUE(cell(k)->isReadOnly());
    }
}

QImage pictureOf(const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage();
}

// The window shows before its pictures are read: the window icon and the Close button's icon
// come once it is painted, the icon in the room held for it, so the caption does not move.
TEST_F(DungeonWindow, PicturesComeOnceShown) {
    window.emplace(runBackups());
    auto* close = control<QPushButton>(u"BitBtn1"_qs);
    const QSize iconSize = close->iconSize();
    const QImage closeIcon =
        pictureOf(close->style()->standardIcon(QStyle::SP_DialogCloseButton), iconSize);
    // An empty picture holds the icon's room: the caption stands where the icon leaves it.
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_NE(pictureOf(close->icon(), iconSize), closeIcon);
    EXPECT_TRUE(window->windowIcon().isNull());

    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->windowIcon().isNull(); }));
    EXPECT_EQ(pictureOf(close->icon(), iconSize), closeIcon);
    EXPECT_EQ(close->iconSize(), iconSize);
}

// The name of the control that has the focus; the number box's inner editor stands for the box.
QString focusName(const QAbstractSpinBox* numberBox) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return {};
    if (focused->parentWidget() == numberBox)
        focused = focused->parentWidget();
    return focused->objectName();
}

// The grid is one Tab stop: the cell last visited, the first at start.
TEST_F(DungeonWindow, TabGoesNumberLoadGridClose) {
    const auto tabs = [this](int count) {
        std::vector<QString> order{focusName(numberBox())};
        for (int step = 0; step < count; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(focusName(numberBox()));
        }
        return order;
    };
    numberBox()->setFocus();
    EXPECT_EQ(tabs(4), (std::vector<QString>{u"SpinEdit1"_qs, u"Button1"_qs, u"Edit1"_qs,
                                             u"BitBtn1"_qs, u"SpinEdit1"_qs}));

    cell(1)->setFocus();
    QTest::keyClick(cell(1), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(focusName(numberBox()), u"Edit12"_qs);
    EXPECT_EQ(tabs(3),
              (std::vector<QString>{u"Edit12"_qs, u"BitBtn1"_qs, u"SpinEdit1"_qs, u"Button1"_qs}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(numberBox()), u"Edit12"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusName(numberBox()), u"Button1"_qs);
}

// Keys move the focus in the grid, whose cells run down each column, and stop at its edges.
TEST_F(DungeonWindow, KeysMoveBetweenCells) {
    const struct {
        int from;
        Qt::Key key;
        int to;
    } moves[] = {
        {1, Qt::Key_Down, 2},     {2, Qt::Key_Right, 12},   {12, Qt::Key_Up, 11},
        {11, Qt::Key_Left, 1},    {1, Qt::Key_Up, 1},       {1, Qt::Key_Left, 1},
        {37, Qt::Key_End, 97},    {97, Qt::Key_Home, 7},    {37, Qt::Key_PageDown, 40},
        {40, Qt::Key_PageUp, 31}, {100, Qt::Key_Down, 100}, {100, Qt::Key_Right, 100},
        {91, Qt::Key_Right, 91},  {10, Qt::Key_Down, 10},
    };
    for (const auto& move : moves) {
        cell(move.from)->setFocus();
        QTest::keyClick(cell(move.from), move.key);
        EXPECT_EQ(focusName(numberBox()), QStringLiteral("Edit%1").arg(move.to))
            << "from Edit" << move.from << " key "
            << QKeySequence(move.key).toString().toStdString();
    }
}

// The focused cell shows its mark and is heard by what it shows; typing changes nothing.
TEST_F(DungeonWindow, TheFocusedCellIsMarkedNamedAndTakesNoTyping) {
    folder.write("Dungeon_1.dat", sameLines("RSE|x00A"));
    EXPECT_EQ(load(), std::nullopt);
    cell(1)->setFocus();
    QTest::keyClick(cell(1), Qt::Key_End);
    QLineEdit* focused = cell(91);
    ASSERT_EQ(QApplication::focusWidget(), focused);
    // Letters other than the edit keys E and D are not typed into the cell.
    QTest::keyClicks(focused, u"hallo"_qs);
    EXPECT_EQ(focused->text(), u"M65"_qs);

    const QImage withFocus = focused->grab().toImage();
    focused->clearFocus();
    const QImage without = focused->grab().toImage();
    EXPECT_NE(withFocus, without) << "the cell looks the same with and without the focus";

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focused);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Name), u"Cell 91: monster 65"_qs);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_FALSE(face->state().editable);
}

TEST_F(DungeonWindow, LoadShowsEveryCellFromItsOwnLine) {
    std::string bytes;
    for (int k = 1; k <= 100; ++k) {
        switch (k) {
        case 1:
            bytes += "RSE|x00A Guard room";
            break; // tall wide monster 65
        case 9:
            bytes += "RS.|\x01"
                     "00x";
            break; // tall exit
        case 10:
            bytes += "RSE|\x02"
                     "00x";
            break; // bottom row: wide but not tall
        case 55:
            bytes += "R..|B00A";
            break; // item 66 beats monster 65
        case 91:
            bytes += std::string("R.E|x00\0", 8);
            break; // right column, monster 256
        case 100:
            bytes += "RSE|X00x";
            break; // bottom right, item 88
        default:
            bytes += "R..|x00x";
            break;
        }
        bytes += "\r\n";
    }
    folder.write("Dungeon_3.dat", bytes);

    typeNumber(u"3"_qs);
    EXPECT_EQ(load(), std::nullopt);

    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_3"_qs);
    for (int k = 1; k <= 100; ++k) {
        CellLook expected{QString(), windowColour(), gridPlace(k)};
        switch (k) {
        case 1:
            expected = {u"M65"_qs, green, gridPlace(k, 64, 34)};
            break;
        case 9:
            expected = {u"Exit"_qs, navy, gridPlace(k, 56, 34)};
            break;
        case 10:
            expected = {u"Drop"_qs, purple, gridPlace(k, 64, 21)};
            break;
        case 55:
            expected = {u"I66"_qs, blue, gridPlace(k)};
            break;
        case 91:
            expected = {u"M256"_qs, green, gridPlace(k, 64, 21)};
            break;
        case 100:
            expected = {u"I88"_qs, blue, gridPlace(k, 64, 21)};
            break;
        }
        EXPECT_EQ(look(k), expected) << "Edit" << k;
    }
    EXPECT_EQ(window->lineTable()[0], "RSE|x00A Guard room");
    EXPECT_EQ(window->lineTable()[90], std::string("R.E|x00\0", 8));
    EXPECT_EQ(folder.read("Dungeon_3.dat"), bytes);
}

TEST_F(DungeonWindow, SecondLoadResetsEveryCell) {
    folder.write("Dungeon_1.dat", sameLines("RSE|x00A"));
    folder.write("Dungeon_2.dat", sameLines("R..|x00x"));
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(look(1), (CellLook{u"M65"_qs, green, gridPlace(1, 64, 34)}));

    // Typing into a cell changes nothing, but for the edit keys.
    cell(37)->setFocus();
    QTest::keyClicks(cell(37), u" typo"_qs);
    EXPECT_EQ(cell(37)->text(), u"M65"_qs);

    typeNumber(u"2"_qs);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_2"_qs);
    for (int k = 1; k <= 100; ++k)
        EXPECT_EQ(look(k), (CellLook{QString(), windowColour(), gridPlace(k)})) << "Edit" << k;
    EXPECT_EQ(window->lineTable()[0], "R..|x00x");
}

// A failed load leaves the caption naming the dungeon the grid still shows.
TEST_F(DungeonWindow, MissingFileChangesNothingShown) {
    folder.write("Dungeon_1.dat", sameLines("R.E|\x01"
                                            "00x"));
    // Before any dungeon was shown, the caption stays as at start.
    typeNumber(u"4"_qs);
    ASSERT_TRUE(load());
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor"_qs);
    typeNumber(u"1"_qs);
    EXPECT_EQ(load(), std::nullopt);
    std::vector<CellLook> before;
    for (int k = 1; k <= 100; ++k)
        before.push_back(look(k));
    const LineTable linesBefore = window->lineTable();

    typeNumber(u"4"_qs);
    const std::optional<SeenBox> box = load();

    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, u"Kelvarn Dungeon Editor"_qs);
    // The description as the editor always said it, and where it looked on a line of its own.
    EXPECT_EQ(box->text, u"File not found.\n"_qs + folder.pathOf("Dungeon_4.dat"));
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_EQ(box->buttons, QMessageBox::Ok);
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_1"_qs);
    for (int k = 1; k <= 100; ++k)
        EXPECT_EQ(look(k), before[static_cast<std::size_t>(k - 1)]) << "Edit" << k;
    EXPECT_EQ(window->lineTable(), linesBefore);
    EXPECT_EQ(folder.entries(), QStringList{u"Dungeon_1.dat"_qs});

    // The window goes on: the next load works.
    typeNumber(u"1"_qs);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_1"_qs);
}

TEST_F(DungeonWindow, ShortFileSetsTheRestEmptyAndSaysSo) {
    folder.write("Dungeon_1.dat", sameLines("RSE|x00A"));
    folder.write("Dungeon_2.dat", "R..|\x02"
                                  "00x\r\nRS\r\n\r\n");
    EXPECT_EQ(load(), std::nullopt);

    typeNumber(u"2"_qs);
    const std::optional<SeenBox> box = load();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, u"Kelvarn Dungeon Editor"_qs);
    EXPECT_EQ(box->text, u"Dungeon_2.dat has 3 lines; 100 were expected.\n"_qs +
                             folder.pathOf("Dungeon_2.dat"));
    EXPECT_EQ(box->icon, QMessageBox::Critical);

    EXPECT_EQ(look(1), (CellLook{u"Drop"_qs, purple, gridPlace(1)}));
    EXPECT_EQ(look(2), (CellLook{QString(), windowColour(), gridPlace(2, 56, 34)}));
    for (int k = 3; k <= 100; ++k)
        EXPECT_EQ(look(k), (CellLook{QString(), windowColour(), gridPlace(k)})) << "Edit" << k;
}

TEST_F(DungeonWindow, NumbersBelowOneAndTheWholeRange) {
    folder.write("Dungeon_-1.dat", sameLines("R..|x00B"));
    // The arrows go below 1 without complaint.
    numberBox()->setFocus();
    QTest::keyClick(numberBox(), Qt::Key_Down);
    QTest::keyClick(numberBox(), Qt::Key_Down);
    EXPECT_EQ(numberBox()->text(), u"-1"_qs);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_-1"_qs);
    EXPECT_EQ(cell(100)->text(), u"M66"_qs);

    // The number read names the file the load looks for; the caption keeps naming the
    // dungeon shown, since none of these files is there.
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {
        {"-2147483648", "Dungeon_-2147483648.dat"},
        {"2147483647", "Dungeon_2147483647.dat"},
        {"", "Dungeon_0.dat"},
        {"-", "Dungeon_0.dat"},
        {"2147483648", "Dungeon_0.dat"},
        {"12abc", "Dungeon_12.dat"}, // letters cannot be typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeNumber(QLatin1String(c.typed));
        const std::optional<SeenBox> box = load();
        EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_-1"_qs);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, u"File not found.\n"_qs + folder.pathOf(c.file));
    }

    // At the top of the range the up arrow stops.
    typeNumber(u"2147483647"_qs);
    QTest::keyClick(numberBox(), Qt::Key_Up);
    EXPECT_EQ(numberBox()->text(), u"2147483647"_qs);
}

TEST_F(DungeonWindow, AltLLoadsAndCloseClosesTheWindow) {
    folder.write("Dungeon_1.dat", sameLines("R..|x00C"));
    BoxAnswerer answerer;
    numberBox()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    // A mnemonic presses its button the way a click does, after a short moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cell(1)->text().isEmpty(); }));
    EXPECT_EQ(answerer.seen(), std::nullopt);
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_1"_qs);
    EXPECT_EQ(cell(1)->text(), u"M67"_qs);

    // Enter and Space press Load while it has the focus.
    folder.write("Dungeon_2.dat", sameLines("R..|x00D"));
    folder.write("Dungeon_3.dat", sameLines("R..|x00E"));
    const struct {
        Qt::Key key;
        const char* number;
        const char* text;
    } presses[] = {{Qt::Key_Return, "2", "M68"}, {Qt::Key_Space, "3", "M69"}};
    for (const auto& press : presses) {
        typeNumber(QLatin1String(press.number));
        control<QPushButton>(u"Button1"_qs)->setFocus();
        QTest::keyClick(control<QPushButton>(u"Button1"_qs), press.key);
        EXPECT_EQ(cell(1)->text(), QLatin1String(press.text));
    }

    QTest::mouseClick(control<QPushButton>(u"BitBtn1"_qs), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(folder.entries(),
              (QStringList{u"Dungeon_1.dat"_qs, u"Dungeon_2.dat"_qs, u"Dungeon_3.dat"_qs}));
}

// Enter and the keypad's Enter in the number box load, as Load does, and report a failure
// the same way.
class EnterInTheNumberBox : public DungeonWindow, public testing::WithParamInterface<Qt::Key> {};

TEST_P(EnterInTheNumberBox, Loads) {
    folder.write("Dungeon_2.dat", sameLines("R..|x00D"));
    typeNumber(u"2"_qs);
    {
        BoxAnswerer answerer;
        QTest::keyClick(numberBox(), GetParam());
        EXPECT_EQ(answerer.seen(), std::nullopt);
    }
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_2"_qs);
    EXPECT_EQ(cell(1)->text(), u"M68"_qs);
    EXPECT_EQ(cell(100)->text(), u"M68"_qs);

    typeNumber(u"4"_qs);
    BoxAnswerer answerer;
    QTest::keyClick(numberBox(), GetParam());
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(answerer.seen()->text, u"File not found.\n"_qs + folder.pathOf("Dungeon_4.dat"));
    EXPECT_EQ(window->windowTitle(), u"Dungeon Editor - Dungeon_2"_qs);
    EXPECT_EQ(cell(1)->text(), u"M68"_qs);
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterInTheNumberBox, testing::Values(Qt::Key_Return, Qt::Key_Enter),
                         [](const testing::TestParamInfo<Qt::Key>& info) {
                             return std::string(info.param == Qt::Key_Return ? "Return"
                                                                             : "KeypadEnter");
                         });

// A dungeon with one cell of each kind; the rest empty.
std::string dungeonOfEveryKind() {
    std::string bytes;
    for (int k = 1; k <= 100; ++k) {
        if (k == 1)
            bytes += "RSE|x00T"; // tall, wide monster 84
        else if (k == 2)
            bytes += "R..|X00x"; // item 88
        else if (k == 3)
            bytes += "R.E|\x01"
                     "00x"; // wide exit
        else if (k == 4)
            bytes += "R..|x00\x03"; // monster 3
        else
            bytes += "R..|x00x";
        bytes += "\r\n";
    }
    return bytes;
}

TEST_F(DungeonWindow, EachCellsTooltipExplainsIt) {
    folder.write("Dungeon_1.dat", dungeonOfEveryKind());
    // The game's spelling may differ from the editor's.
    std::vector<std::string> names;
    for (int n = 1; n <= 90; ++n)
        names.push_back(n == 84 ? "Goblin King" : "Monster " + std::to_string(n));
    folder.write("MONSTER NAMES.DAT", crlfLines(names));

    EXPECT_EQ(load(), std::nullopt);
    const struct {
        int cell;
        const char* tooltip;
    } withNames[] = {
        {1, "Cell 1: monster 84\nName: Goblin King\nWide and tall\nLine as stored: RSE|x00T"},
        {2, "Cell 2: item 88\nLine as stored: R..|X00x"},
        {3, "Cell 3: exit\nWide\nLine as stored: R.E|^A00x"},
        {4, "Cell 4: monster 3\nName: Monster 3\nLine as stored: R..|x00^C"},
        {5, "Cell 5: empty\nLine as stored: R..|x00x"},
    };
    for (const auto& c : withNames)
        EXPECT_EQ(cell(c.cell)->toolTip(), QString::fromUtf8(c.tooltip)) << "Edit" << c.cell;

    // The names are read again by every load: without the file, a monster has no name.
    QFile::remove(folder.pathOf("MONSTER NAMES.DAT"));
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(cell(1)->toolTip(),
              u"Cell 1: monster 84\nWide and tall\nLine as stored: RSE|x00T"_qs);
    EXPECT_EQ(cell(4)->toolTip(), u"Cell 4: monster 3\nLine as stored: R..|x00^C"_qs);
    // Reading the names writes nothing.
    EXPECT_EQ(folder.entries(), QStringList{u"Dungeon_1.dat"_qs});
}

// The colours of the pixels along the cell's top edge.
QSet<QRgb> topEdge(QWidget* cell) {
    const QImage image = cell->grab().toImage();
    QSet<QRgb> colours;
    for (int x = 0; x < image.width(); ++x)
        colours.insert(image.pixel(x, 0));
    return colours;
}

QString accessibleName(QWidget* widget);

// A monster past the names file is marked by a dashed black and white frame, not by its colour
// alone, and told in its tooltip and to screen readers; a named monster's cell is not marked.
TEST_F(DungeonWindow, ACellWhoseMonsterHasNoNameIsMarkedAndTold) {
    std::vector<std::string> lines(100, "R..|x00x");
    lines[0] = "R..|x00A"; // monster 65
    lines[1] = "R..|x00B"; // monster 66, past the names
    folder.write("Dungeon_1.dat", crlfLines(lines));
    folder.write("Monster Names.dat", numberedLines("Monster ", 65));
    EXPECT_EQ(load(), std::nullopt);

    EXPECT_EQ(cell(2)->toolTip(), u"Cell 2: monster 66\nno monster 66: Monster Names.dat holds "
                                  u"65 names\nLine as stored: R..|x00B"_qs);
    EXPECT_EQ(accessibleName(cell(2)),
              u"Cell 2: monster 66, no monster 66: Monster Names.dat holds 65 names"_qs);
    EXPECT_EQ(accessibleName(cell(1)), u"Cell 1: monster 65"_qs);

    const QSet<QRgb> named = topEdge(cell(1));
    const QSet<QRgb> unnamed = topEdge(cell(2));
    EXPECT_NE(named, unnamed);
    EXPECT_TRUE(unnamed.contains(qRgb(0, 0, 0)) && unnamed.contains(qRgb(255, 255, 255)))
        << "the frame is dashed black and white";
    EXPECT_EQ(look(1).colour, look(2).colour) << "both are monsters' cells";

    // With more names the same cell is no longer marked.
    folder.write("Monster Names.dat", numberedLines("Monster ", 66));
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(topEdge(cell(2)), named);
    EXPECT_EQ(accessibleName(cell(2)), u"Cell 2: monster 66"_qs);
}

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

TEST_F(DungeonWindow, ScreenReadersHearTheNumberBoxByItsLabelAndEachCellByWhatItShows) {
    EXPECT_EQ(accessibleName(numberBox()), u"Dungeon #"_qs);
    EXPECT_EQ(accessibleName(cell(37)), u"Cell 37: empty"_qs);
    EXPECT_EQ(accessibleName(control<QPushButton>(u"Button1"_qs)), u"Load"_qs);
    EXPECT_EQ(accessibleName(control<QPushButton>(u"BitBtn1"_qs)), u"Close"_qs);

    folder.write("Dungeon_1.dat", dungeonOfEveryKind());
    EXPECT_EQ(load(), std::nullopt);
    const struct {
        int cell;
        const char* name;
    } cases[] = {{1, "Cell 1: monster 84"},
                 {2, "Cell 2: item 88"},
                 {3, "Cell 3: exit"},
                 {37, "Cell 37: empty"}};
    for (const auto& c : cases)
        EXPECT_EQ(accessibleName(cell(c.cell)), QLatin1String(c.name));
}

// Screen readers read the number box's value and range as the box shows them.
TEST_F(DungeonWindow, TheNumberBoxTellsItsValueAndRange) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(numberBox());
    ASSERT_TRUE(face);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toLongLong(), 1);
    EXPECT_EQ(value->minimumValue().toLongLong(), -2147483648LL);
    EXPECT_EQ(value->maximumValue().toLongLong(), 2147483647LL);
    numberBox()->setFocus();
    QTest::keyClick(numberBox(), Qt::Key_Down);
    QTest::keyClick(numberBox(), Qt::Key_Down);
    EXPECT_EQ(value->currentValue().toLongLong(), -1);
    typeNumber(u"2147483647"_qs);
    EXPECT_EQ(value->currentValue().toLongLong(), 2147483647LL);
}

// A load tells screen readers the dungeon and how many monsters and items it holds, as the new
// description of the control that has the focus. (The test platform passes no accessibility
// events on; the end-to-end test hears them on the accessibility bus.)
TEST_F(DungeonWindow, ALoadIsToldToScreenReaders) {
    const auto told = [this] {
        QWidget* focused = QApplication::focusWidget();
        // Screen readers see the number box, not the editor inside it.
        if (focused && focused->parentWidget() == numberBox())
            focused = numberBox();
        QAccessibleInterface* face =
            focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        return face ? face->text(QAccessible::Description) : QString();
    };
    folder.write("Dungeon_1.dat", dungeonOfEveryKind());
    control<QPushButton>(u"Button1"_qs)->setFocus();
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(told(), u"Dungeon 1 loaded: 2 monsters, 1 item"_qs);
    folder.write("Dungeon_2.dat", sameLines("R..|X00x"));
    typeNumber(u"2"_qs);
    QTest::keyClick(numberBox(), Qt::Key_Return);
    EXPECT_EQ(told(), u"Dungeon 2 loaded: 0 monsters, 100 items"_qs);
    // A failed load is told by its message box, and tells nothing else.
    typeNumber(u"3"_qs);
    EXPECT_NE(load(), std::nullopt);
    QAccessibleInterface* load =
        QAccessible::queryAccessibleInterface(control<QPushButton>(u"Button1"_qs));
    ASSERT_TRUE(load);
    EXPECT_EQ(load->text(QAccessible::Description), u"Dungeon 1 loaded: 2 monsters, 1 item"_qs);
}

TEST_F(DungeonWindow, TheNumberBoxHasTheFocusAtStartAndShowsIt) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_TRUE(focused == numberBox() || focused->parentWidget() == numberBox())
        << focused->objectName().toStdString();
    // A box marks its focus with its cursor too; it must not blink out while pictured.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    numberBox()->update();
    const QImage withFocus = numberBox()->grab().toImage();
    focused->clearFocus();
    const QImage without = numberBox()->grab().toImage();
    QApplication::setCursorFlashTime(flashTime);
    EXPECT_NE(withFocus, without) << "the number box looks the same with and without the focus";
}

TEST_F(DungeonWindow, CellsShowTheirTextFromTheFirstCharacter) {
    folder.write("Dungeon_1.dat", dungeonOfEveryKind());
    EXPECT_EQ(load(), std::nullopt);
    for (int k : {1, 2, 3})
        EXPECT_EQ(cell(k)->cursorPosition(), 0) << "Edit" << k;
}

} // namespace
