// What the operator sees as a window opens: a box whose text a step set shows that text from
// its first character, and the control that has the focus shows its focus mark.
#include "EveryWindow.h"
#include "look/Look.h"
#include "propedit/TextBox.h"
#include "tests/support/RunBackups.h"

#include <QFontMetrics>
#include <QImage>

namespace {

// A box shows its text from the start when the place of the first character lies inside it.
void expectShownFromTheStart(const QLineEdit* box) {
    ASSERT_GT(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width())
        << "the text fits whole, so it shows nothing about its start";
    EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
    const QRect first = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GE(first.center().x(), 0);
    EXPECT_LT(first.center().x(), box->width() / 4) << box->objectName().toStdString();
}

struct StartCase {
    const char* name;
    const char* window; // as in editorWindows()
    const char* box;
    const char* file;
    int lineNumber;
    const char* line; // the line that makes the box's text too long for it
    const char* shows;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

const StartCase startCases[] = {
    {"maintenance", "frmMain", "txtMaintenance", "Maint.dat", 1, "Tue 11/04/1997 03:30 AM",
     "Tue 11/04/1997 03:30 AM"},
    {"version", "frmMain", "txtVersion", "Version.dat", 1, "Version 2.14 of 12 May 1998",
     "Version 2.14 of 12 May 1998"},
    {"negative minimum age", "frmDefaults", "txtMinAge", "Defaults.dat", 1, "-1234", "-1234"},
    {"lowest maximum charm", "frmDefaults", "txtMaxCharm", "Defaults.dat", 4, "-32768", "-32768"},
};

class StartOfText : public testing::TestWithParam<StartCase> {};

TEST_P(StartOfText, ABoxFilledByAStepShowsItsFirstCharacter) {
    const StartCase& c = GetParam();
    useClassicLook();
    TempFolder folder;
    layGameFiles(folder);
    std::vector<std::string> lines(std::string(c.file) == "Defaults.dat" ? 26 : 1, " 18");
    lines[static_cast<std::size_t>(c.lineNumber - 1)] = c.line;
    folder.write(c.file, crlfLines(lines));
    MessageRecorder messages;
    const std::unique_ptr<QWidget> window =
        openToLook(editorWindow(c.window), DataFolder(folder.path(), runBackups()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const auto* box = window->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QLatin1String(c.shows));
    expectShownFromTheStart(box);
}

INSTANTIATE_TEST_SUITE_P(StatusAndDefaults, StartOfText, testing::ValuesIn(startCases),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// While it lives, the text cursor does not blink; the flash time the program had comes back
// however the test ends.
class SteadyCursor final {
public:
    SteadyCursor() { QApplication::setCursorFlashTime(0); }
    ~SteadyCursor() { QApplication::setCursorFlashTime(m_flashTime); }
    SteadyCursor(const SteadyCursor&) = delete;
    SteadyCursor& operator=(const SteadyCursor&) = delete;

private:
    const int m_flashTime = QApplication::cursorFlashTime();
};

// The focus mark is what tells the focused control from the same control without the focus.
class FocusMark : public testing::TestWithParam<EditorWindow> {};

TEST_P(FocusMark, TheControlFocusedAtOpeningShowsIt) {
    TempFolder folder;
    layGameFiles(folder);
    MessageRecorder messages;
    // A box marks its focus with its cursor; it must not blink out while pictured.
    const SteadyCursor steady;
    const std::unique_ptr<QWidget> window =
        openToLook(GetParam(), DataFolder(folder.path(), runBackups()));
    window->show();
    activate(window.get());

    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << "no control has the focus";
    ASSERT_EQ(focused->window(), window.get());
    const QImage withFocus = focused->grab().toImage();
    focused->clearFocus();
    const QImage without = focused->grab().toImage();
    EXPECT_NE(withFocus, without) << focused->objectName().toStdString()
                                  << " looks the same with and without the focus";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FocusMark, testing::ValuesIn(editorWindows()),
                         everyWindowName);

} // namespace
