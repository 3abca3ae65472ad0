// Under a light and a dark desktop theme every text that a window draws in a colour of its own
// reads: its pixels stand out from their background by at least 4.5 to 1, large text by 3 to 1.
// The game's coloured texts (blue on grey in the defaults; red, green and blue on the mixed
// drinks' grey) are held to the same measure.
#include "EveryWindow.h"
#include "look/Look.h"
#include "tests/support/Contrast.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>

namespace {

struct Theme {
    const char* name;
    QPalette (*palette)();
};

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

void PrintTo(const Theme& theme, std::ostream* out) {
    *out << theme.name;
}

const Theme themes[] = {{"Light", lightPalette}, {"Dark", darkPalette}};

using ThemeAndWindow = std::tuple<Theme, EditorWindow>;

class FixedColours : public testing::TestWithParam<ThemeAndWindow> {
protected:
    void SetUp() override {
        useClassicLook();
        QApplication::setPalette(std::get<0>(GetParam()).palette());
    }
    void TearDown() override { QApplication::setPalette(QPalette()); }
};

TEST_P(FixedColours, EveryTextReads) {
    const ShownWindow shown(std::get<1>(GetParam()));
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::vector<ControlContrast> controls = fixedColourContrasts(window);
    for (const ControlContrast& control : controls)
        EXPECT_GE(control.measured.ratio, control.largeText ? 3.0 : 4.5)
            << testing::PrintToString(control);
}

// The coloured texts of the mixed drinks and the defaults, by the colours the windows must
// show: each pair reads at 4.5 to 1.
TEST(GameColours, ReadOnTheirGrey) {
    const ShownWindow mixed(editorWindow("frmMixedDrinks"));
    const ShownWindow defaults(editorWindow("frmDefaults"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mixed.window.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(defaults.window.get()));
    const auto textOf = [](QWidget* window, const char* name) {
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        EXPECT_TRUE(control) << name;
        const QPalette colours = control ? control->palette() : QPalette();
        return qobject_cast<QLineEdit*>(control) ? colours.color(QPalette::Text)
                                                 : colours.color(QPalette::WindowText);
    };
    const QColor grey(192, 192, 192);
    struct Expected {
        QWidget* window;
        const char* control;
        QColor text;
    };
    // After Next, drink 2: Charm -3, Constitution 4, Dexterity no number, the rest 0.
    const Expected expected[] = {
        {mixed.window.get(), "Label1(0)", QColor(160, 0, 0)},
        {mixed.window.get(), "Label1(1)", QColor(0, 90, 0)},
        {mixed.window.get(), "Label1(3)", QColor(0, 0, 255)},
        {mixed.window.get(), "txtCounter", QColor(160, 0, 0)},
        {defaults.window.get(), "txtMinAge", QColor(0, 0, 255)},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(textOf(e.window, e.control), e.text) << e.control;
        EXPECT_GE(contrastRatio(e.text, grey), 4.5) << e.control;
    }
}

// The measure itself: black on white is the most a screen shows, a colour on itself the
// least, and the background is what most of the area shows.
TEST(TextContrastMeasure, FindsTheTextAndItsBackground) {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(53, 53, 53));
    for (int x = 2; x < 6; ++x)
        picture.setPixelColor(x, 4, QColor(230, 230, 230));
    picture.setPixelColor(7, 4, QColor(120, 120, 120)); // an edge of a smoothed letter
    const TextContrast measured = measureTextContrast(picture, picture.rect());
    EXPECT_EQ(measured.background, QColor(53, 53, 53));
    EXPECT_EQ(measured.text, QColor(230, 230, 230));
    // The WCAG contrast of those two greys, worked out apart from the code from their luminances
    // (0.79129 and 0.03560).
    EXPECT_NEAR(measured.ratio, 9.8281, 1e-4);
    EXPECT_NEAR(contrastRatio(QColor(230, 230, 230), QColor(53, 53, 53)), 9.8281, 1e-4);

    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    const QColor grey(192, 192, 192);
    EXPECT_NEAR(contrastRatio(grey, grey), 1.0, 1e-9);
    // The game's own red and green on its grey, which no one could read.
    EXPECT_NEAR(contrastRatio(QColor(255, 0, 0), grey), 2.20, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0, 192, 0), grey), 1.35, 0.01);
    // The case that made the status boxes unreadable: the theme's white on fixed grey.
    EXPECT_LT(contrastRatio(QColor(230, 230, 230), grey), 3.0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FixedColours,
                         testing::Combine(testing::ValuesIn(themes),
                                          testing::ValuesIn(editorWindows())),
                         [](const testing::TestParamInfo<ThemeAndWindow>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).className;
                         });

} // namespace
