// Every caption of every window against its place, in the fonts of this run. CTest runs this
// program once with the fonts installed and once for each font alone (KELVARN_TEST_FONT
// names it, and a fontconfig file hides every other font), so a font that is wider than the
// windows were drawn for shows as a caption that does not fit.
#include "EveryWindow.h"
#include "propedit/Look.h"
#include "tests/support/CaptionFit.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

class CaptionsFit : public testing::TestWithParam<EveryWindowCase> {};

TEST_P(CaptionsFit, NoCaptionIsCut) {
    useClassicLook();
    const QString alone = qEnvironmentVariable("KELVARN_TEST_FONT");
    if (!alone.isEmpty()) {
        if (!QFontDatabase::families().contains(alone))
            GTEST_SKIP() << alone.toStdString() << " is not installed";
        // Only then does this run say anything about that font.
        ASSERT_EQ(QFontDatabase::families(), QStringList{alone});
    }
    const QString family = QFontInfo(QApplication::font()).family();
    RecordProperty("font", family.toStdString());

    const ShownWindow shown(GetParam());
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::vector<ClippedCaption> clipped = clippedCaptions(window);
    EXPECT_TRUE(clipped.empty()) << "in " << family.toStdString() << ": "
                                 << testing::PrintToString(clipped);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, CaptionsFit, testing::ValuesIn(everyWindow()),
                         everyWindowName);

} // namespace
