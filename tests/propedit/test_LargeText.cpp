// The windows at larger text sizes: with the desktop's own font on this run's screen (CTest
// runs this program on screens of 96 and of 144 dots per inch, 800 by 800 and 1024 by 768
// pixels) and with a 16 point desktop font. Every caption fits its place at its full size,
// every window's frame lies inside the screen's free area and the button that closes it can
// be brought into sight.
#include "EveryWindow.h"
#include "dungeon/TfrmMain.h"
#include "look/Look.h"
#include "look/Scale.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/DesktopFont.h"
#include "tests/support/RunBackups.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <cmath>
#include <map>
#include <tuple>

namespace {

TEST(LookScale, FollowsTheDesktopFontInQuarterStepsNeverBelowTheLayout) {
    const struct {
        const char* desktop;
        double pixels;
        double scale;
    } cases[] = {
        {"the classic 8.25 points", 11, 1},
        {"a smaller font", 8, 1},
        {"the toolkit's usual 9 points", 12, 1},
        {"11 points", 14.67, 1.25},
        {"9 points at 144 dots per inch", 18, 1.75},
        {"16 points", 21.33, 2},
        {"24 points", 32, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleForFontPixels(c.pixels), c.scale) << c.desktop;
}

struct WindowCase {
    const char* name; // as in editorWindows(), or the dungeon editor's TfrmMain
    const char* closer;
};

const WindowCase windows[] = {
    {"frmMain", "cmdClose"},   {"frmDefaults", "cmdOk"},       {"frmLevel", "cmdOK"},
    {"frmDrinks", "cmdOK"},    {"frmMixedDrinks", "Command3"}, {"frmArmor", "Command3"},
    {"frmWeapon", "Command3"}, {"frmMonster", "Command1"},     {"TfrmMain", "BitBtn1"},
};

// A window laid out by a layout rather than placed in twips grows as its layout does, so only
// its captions and its place on the screen are held to the rules above.
const WindowCase laidOutWindows[] = {{"HistoryWindow", "cmdClose"}};

struct FontCase {
    const char* name;
    double points;
};

const FontCase fonts[] = {{"DesktopOwnFont", 0}, {"Desktop16pt", 16}};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.name;
}

using LargeTextCase = std::tuple<WindowCase, FontCase>;

std::unique_ptr<QWidget> openWindow(const char* name, const TempFolder& folder) {
    if (std::string(name) == "TfrmMain")
        return std::make_unique<TfrmMain>(folder.path(), runBackups());
    return openToLook(editorWindow(name), DataFolder(folder.path(), runBackups()));
}

bool isCaption(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return !button->text().isEmpty();
    return qobject_cast<const QGroupBox*>(control) != nullptr;
}

// The part of the control the operator sees: its place on the screen, cut by every control
// it sits in (a scroll area's view among them).
QRect seenPart(const QWidget* control) {
    QRect seen(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget())
        seen &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    return seen;
}

class LargeText : public testing::TestWithParam<LargeTextCase> {
protected:
    void SetUp() override {
        layGameFiles(folder);
        window = openWindow(std::get<WindowCase>(GetParam()).name, folder);
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    const DesktopFont desktop{std::get<FontCase>(GetParam()).points};
    TempFolder folder;
    MessageRecorder messages;
    std::unique_ptr<QWidget> window;
};

TEST_P(LargeText, EveryCaptionFitsAtItsFullSize) {
    const std::vector<ClippedCaption> clipped = clippedCaptions(window.get());
    EXPECT_TRUE(clipped.empty()) << testing::PrintToString(clipped);
    // Grown windows leave every caption room at its full size: none shrank below the classic
    // text size of this scale. (At the classic size a wider stand-in font may still shrink some.)
    if (lookScale() == 1)
        return;
    const double classicPoints = classicFont(8.25).pointSizeF();
    for (const QWidget* control : window->findChildren<const QWidget*>()) {
        if (isCaption(control) && control->isVisibleTo(window.get())) {
            EXPECT_GE(control->font().pointSizeF(), classicPoints - 0.01)
                << control->objectName().toStdString() << " shrank";
        }
    }
}

TEST_P(LargeText, TheWindowLiesOnTheScreenAndItsClosingButtonComesIntoSight) {
    const QRect room = window->screen()->availableGeometry();
    const auto onScreen = [&] { return room.contains(window->frameGeometry()); };
    // The window is moved inside once it is shown and its frame is known.
    EXPECT_TRUE(QTest::qWaitFor(onScreen, 5000))
        << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height()
        << " on a screen of " << room.width() << "x" << room.height();

    activate(window.get());
    auto* closer =
        window->findChild<QWidget*>(QLatin1String(std::get<WindowCase>(GetParam()).closer));
    ASSERT_TRUE(closer);
    closer->setFocus(Qt::TabFocusReason);
    const QRect whole(closer->mapToGlobal(QPoint(0, 0)), closer->size());
    EXPECT_EQ(seenPart(closer), whole) << "the button is cut off or hidden";
    EXPECT_TRUE(room.contains(whole)) << "the button lies off the screen";
}

// Every control's place (left, top, width, height) inside the window's content, by name.
std::map<QString, QRect> placesOf(const QWidget* window) {
    const auto* content = window->findChild<const QWidget*>(QStringLiteral("scrolledContents"));
    if (!content)
        content = window;
    std::map<QString, QRect> places;
    for (const QWidget* control : content->findChildren<const QWidget*>()) {
        // The toolkit's own parts of a control (a spin box's editor) follow the style.
        if (control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        places[control->objectName()] =
            QRect(control->mapTo(content, QPoint(0, 0)), control->size());
    }
    return places;
}

class WholeWindowGrows : public testing::TestWithParam<WindowCase> {};

TEST_P(WholeWindowGrows, EveryControlKeepsItsPlaceAtTheLargerScale) {
    TempFolder folder;
    layGameFiles(folder);
    MessageRecorder messages;
    const auto placesAt = [&](double points, double& scale) {
        const DesktopFont desktop(points);
        scale = lookScale();
        const std::unique_ptr<QWidget> window = openWindow(GetParam().name, folder);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return placesOf(window.get());
    };
    double small = 0;
    double large = 0;
    const std::map<QString, QRect> classic = placesAt(8.25, small);
    const std::map<QString, QRect> grown = placesAt(16, large);
    ASSERT_GT(large, small);
    ASSERT_EQ(grown.size(), classic.size());
    const double ratio = large / small;
    // Each length is rounded to whole pixels on its own: a pixel or two either way.
    const auto near = [ratio](int grownLength, int classicLength) {
        return std::abs(grownLength - classicLength * ratio) <= 2;
    };
    for (const auto& [name, at] : classic) {
        const QRect big = grown.at(name);
        EXPECT_TRUE(near(big.x(), at.x()) && near(big.y(), at.y()) &&
                    near(big.width(), at.width()) && near(big.height(), at.height()))
            << name.toStdString() << " at " << big.x() << "," << big.y() << " " << big.width()
            << "x" << big.height() << " grew from " << at.x() << "," << at.y() << " " << at.width()
            << "x" << at.height() << " by other than " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WholeWindowGrows, testing::ValuesIn(windows),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

std::string caseName(const testing::TestParamInfo<LargeTextCase>& info) {
    return std::string(std::get<WindowCase>(info.param).name) + "_" +
           std::get<FontCase>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, LargeText,
                         testing::Combine(testing::ValuesIn(windows), testing::ValuesIn(fonts)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(LaidOutWindow, LargeText,
                         testing::Combine(testing::ValuesIn(laidOutWindows),
                                          testing::ValuesIn(fonts)),
                         caseName);

} // namespace
