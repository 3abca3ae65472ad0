/*
 * Replays stored fuzz inputs through each fuzz check as ordinary parameterized tests. Each Target
 * pairs a folder name with a check that returns an empty string when the input holds, or failure
 * text otherwise. For each target, the test reads every file under the seeds and regressions
 * folders of that name and feeds its bytes to the check.
 */
#include "fuzz/FuzzChecks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Target {
    const char* name;
    std::string (*check)(std::string_view);
};

// A case prints as its name in the log.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

const Target targets[] = {
    {"line_reader", fuzzcheck::lineReading}, {"value_input", fuzzcheck::valueInput},
    {"numbers", fuzzcheck::numbers},         {"record_table", fuzzcheck::recordTable},
    {"cell_line", fuzzcheck::cellLine},      {"number_text", fuzzcheck::numberTextRoundTrip},
    {"table_check", fuzzcheck::tableCheck},  {"table_merge", fuzzcheck::tableMerge},
};

class FuzzReplay : public testing::TestWithParam<Target> {};

// Every committed seed and every input that once broke a check runs through the fuzz
// target's check again, in the normal (and the sanitizer) build.
TEST_P(FuzzReplay, SeedsAndRegressionInputsHoldEveryCheck) {
    const QString root = QStringLiteral(KELVARN_SOURCE_DIR "/fuzz/");
    const QString name = QString::fromLatin1(GetParam().name);
    int replayed = 0;
    // A missing folder lists no files, so only the count at the end notices it.
    for (const QString& kind : {QStringLiteral("seeds/"), QStringLiteral("regressions/")}) {
        const QDir folder(root + kind + name);
        for (const QString& file : folder.entryList(QDir::Files)) {
            QFile input(folder.filePath(file));
            ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << file.toStdString();
            const QByteArray bytes = input.readAll();
            const std::string failure =
                GetParam().check(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            EXPECT_EQ(failure, "") << (kind + name + QLatin1Char('/') + file).toStdString();
            ++replayed;
        }
    }
    // Without this, a misspelt or empty folder would pass with nothing checked.
    EXPECT_GT(replayed, 0) << "no seeds for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<Target>& info) {
                             // The target name becomes the test name, so it may hold only letters,
                             // digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
