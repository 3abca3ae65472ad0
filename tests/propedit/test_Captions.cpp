// Every caption of every window against its place, in the fonts of this run. CTest runs this
// program once with the fonts installed and once for each font alone (a fontconfig file
// hides every other font), so a font that is wider than the windows were drawn for shows as
// a caption that does not fit.
#include "EveryWindow.h"
#include "look/Look.h"
#include "tests/support/CaptionFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>

namespace {

class CaptionsFit : public testing::TestWithParam<EditorWindow> {};

TEST_P(CaptionsFit, NoCaptionIsCut) {
    useClassicLook();
    const QString alone = onlyFontFamily();
    const QString family = QFontInfo(QApplication::font()).family();
    if (!alone.isEmpty()) {
        // Qt may add the foundry ("Nimbus Sans [urw]") and its generic names ("Serif").
        const QStringList families = QFontDatabase::families();
        if (!std::any_of(families.begin(), families.end(),
                         [&alone](const QString& f) { return f.startsWith(alone); }))
            GTEST_SKIP() << alone.toStdString() << " is not installed";
        // Only then does this run say anything about that font.
        ASSERT_TRUE(family.startsWith(alone)) << family.toStdString();
    }
    RecordProperty("font", family.toStdString());

    const ShownWindow shown(GetParam());
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::vector<ClippedCaption> clipped = clippedCaptions(window);
    EXPECT_TRUE(clipped.empty()) << "in " << family.toStdString() << ": "
                                 << testing::PrintToString(clipped);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, CaptionsFit, testing::ValuesIn(editorWindows()),
                         everyWindowName);

} // namespace
