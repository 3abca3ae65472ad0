// What the dungeon editor's window looks like with other fonts and under a dark desktop
// theme: no caption cut, and every text in a fixed colour readable.
#include "dungeon/TfrmMain.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/Contrast.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <map>

namespace {

// A dungeon with every kind of cell, so that every fixed colour shows text.
std::string dungeonOfEveryKind() {
    const std::string kinds[] = {"RSE|x00T", "R..|X00x",
                                 "R..|\x01"
                                 "00x",
                                 "R..|\x02"
                                 "00x",
                                 "R..|x00x"};
    std::vector<std::string> lines;
    for (int k = 0; k < 100; ++k)
        lines.push_back(kinds[k % 5]);
    return crlfLines(lines);
}

// The window in a folder with a dungeon of every kind, shown and loaded.
class LoadedWindow final {
public:
    LoadedWindow() : m_previous(QDir::currentPath()) {
        m_folder.write("Dungeon_1.dat", dungeonOfEveryKind());
        QDir::setCurrent(m_folder.path());
        window.emplace(runBackups());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&*window));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Dungeon Editor - Dungeon_1"));
    }
    ~LoadedWindow() {
        window.reset();
        QDir::setCurrent(m_previous);
    }

    std::optional<TfrmMain> window;

private:
    TempFolder m_folder;
    QString m_previous;
};

// The room a button's style leaves for its caption, less its icon.
QRect captionRoom(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    if (!button->icon().isNull())
        room.setWidth(room.width() - button->iconSize().width() - 4);
    return room;
}

TEST(DungeonWindowCaptions, EveryCaptionFitsItsPlace) {
    LoadedWindow loaded;
    const QString onlyFont = onlyFontFamily();
    int measured = 0;
    for (const QLabel* label : loaded.window->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        if (!onlyFont.isEmpty()) {
            // Qt may add the foundry: "Nimbus Sans [urw]".
            EXPECT_TRUE(QFontInfo(label->font()).family().startsWith(onlyFont))
                << QFontInfo(label->font()).family().toStdString();
        }
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(metrics.height(), label->contentsRect().height()) << label->text().toStdString();
        ++measured;
    }
    for (const QPushButton* button : loaded.window->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QSize needed =
            QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        const QRect room = captionRoom(button);
        EXPECT_LE(needed.width(), room.width()) << button->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << button->text().toStdString();
        ++measured;
    }
    // "Dungeon #", the four legend labels, Load and Close.
    EXPECT_EQ(measured, 7);
}

QPalette darkPalette() {
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return palette;
}

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

struct ThemeCase {
    const char* name;
    QPalette (*palette)();
};

void PrintTo(const ThemeCase& c, std::ostream* out) {
    *out << c.name;
}

class DungeonWindowContrast : public testing::TestWithParam<ThemeCase> {};

// Every control that fixes a colour and shows text: the legend, the number box and the cells a
// load coloured. The cells' inside is measured, clear of the frame the theme draws.
TEST_P(DungeonWindowContrast, EveryTextInAFixedColourReads) {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(GetParam().palette());
    {
        LoadedWindow loaded;
        const QImage picture = loaded.window->grab().toImage();
        ASSERT_EQ(picture.devicePixelRatio(), 1.0);
        std::vector<const QWidget*> controls;
        for (const char* name : {"Label2", "Label3", "Label5", "Label6", "SpinEdit1"})
            controls.push_back(loaded.window->findChild<QWidget*>(QLatin1String(name)));
        for (int k = 1; k <= 4; ++k)
            controls.push_back(loaded.window->findChild<QWidget*>(QStringLiteral("Edit%1").arg(k)));
        for (const QWidget* control : controls) {
            ASSERT_TRUE(control);
            const bool framed = !qobject_cast<const QLabel*>(control);
            const QRect area =
                QRect(control->mapTo(&*loaded.window, QPoint(0, 0)), control->size())
                    .adjusted(framed ? 3 : 0, framed ? 3 : 0, framed ? -3 : 0, framed ? -3 : 0);
            // The number box's arrows are no text: measure its text part.
            const QRect measured = control->objectName() == QLatin1String("SpinEdit1")
                                       ? area.adjusted(0, 0, -area.width() / 2, 0)
                                       : area;
            EXPECT_GE(measureTextContrast(picture, measured).ratio, 3.0)
                << control->objectName().toStdString();
        }
    }
    QApplication::setPalette(before);
}

// How the window may come back to the operator after it opened.
struct ComebackCase {
    const char* name;
    void (*comeBack)(QWidget* window);
};

void PrintTo(const ComebackCase& c, std::ostream* out) {
    *out << c.name;
}

void activateWindow(QWidget* window) {
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

const ComebackCase comebacks[] = {
    {"Opened", [](QWidget*) {}},
    {"HiddenAndShown",
     [](QWidget* window) {
         window->hide();
         window->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
         activateWindow(window);
     }},
    {"Reactivated",
     [](QWidget* window) {
         QWidget other;
         other.show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
         activateWindow(&other);
         activateWindow(window);
     }},
};

class DungeonWindowFocusMark : public testing::TestWithParam<ComebackCase> {};

// The focused control is drawn with its focus mark at opening and each time the window comes
// back: the style is told the focus came from the keyboard, which is what makes check boxes and,
// in many desktop styles, buttons and boxes draw the mark. (The test platform's style draws
// these controls' marks either way, so the picture alone would not show the fault.)
TEST_P(DungeonWindowFocusMark, TheFocusedControlIsDrawnWithIt) {
    TfrmMain window(QDir::currentPath(), runBackups());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    activateWindow(&window);
    auto* load = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_TRUE(load);
    load->setFocus();
    GetParam().comeBack(&window);
    QApplication::processEvents();

    ASSERT_EQ(QApplication::focusWidget(), load);
    QStyleOptionButton option;
    option.initFrom(load);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
}

INSTANTIATE_TEST_SUITE_P(Comebacks, DungeonWindowFocusMark, testing::ValuesIn(comebacks),
                         [](const testing::TestParamInfo<ComebackCase>& info) {
                             return std::string(info.param.name);
                         });

const ThemeCase themes[] = {{"Dark", darkPalette}, {"Light", lightPalette}};

INSTANTIATE_TEST_SUITE_P(Themes, DungeonWindowContrast, testing::ValuesIn(themes),
                         [](const testing::TestParamInfo<ThemeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
