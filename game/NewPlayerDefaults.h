#pragma once

#include "ValueRules.h"

#include "store/DataFolder.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The new player defaults, "Defaults.dat": the minimum and maximum of 13 attributes a new
// player starts with, 26 values one a line, each minimum before its maximum. The heights
// (values 11 and 12) are numbers with fractions; every other value is a whole number from
// -32768 to 32767. Values are kept as number text, as the file and the window show them.
class NewPlayerDefaults final {
public:
    static constexpr int valueCount = 26;
    using Values = std::array<std::string, valueCount>;

    explicit NewPlayerDefaults(DataFolder folder) : m_folder(std::move(folder)) {}

    // "Age", "Charm", ... in the file's order; value k (from 0) is the minimum of attribute
    // k / 2 when k is even, its maximum when odd.
    static const std::array<const char*, valueCount / 2>& attributes();
    // "Min Age", "Max Age", ...: value k's name as the window's boxes are named.
    static std::string valueName(int index);
    static bool isHeight(int index);

    struct Read final {
        Values values;                   // a missing or unreadable value reads as " 0"
        std::vector<FileError> problems; // values that are no number, a missing or short file
        FileStatus failed{};             // the file missing or unreadable (also in problems)
        int linesInFile = 0;             // lines the file holds, those past the values too
    };
    Read read() const;
    // The same from the file at the path, which need not be in a game folder (a backup).
    static Read readFile(const QString& path);

    // Why value `index` cannot be written as typed: an attribute is a whole number from
    // -32768 to 32767, a height a number below 10^15 (larger ones the game's number text
    // cannot hold). Nothing when it can be written.
    static std::optional<std::string> valueProblem(int index, std::string_view typed);
    struct ValueFault final {
        int index = 0;
        std::string reason;
    };
    static std::optional<ValueFault> firstProblem(const Values& typed);
    // The text the file gets for a value that has no problem: its number text.
    static std::string valueToWrite(int index, std::string_view typed);
    // The file's 26 lines for values that have no problem, the last with the blank the game's
    // print statement writes after it.
    static void eachLine(const Values& typed, const LineSink& take);

    // Writes the values (as valueToWrite makes them) as the whole file. A value with a
    // problem is refused before anything is written.
    FileStatus write(const Values& typed) const;

    QString path() const;
    const DataFolder& folder() const { return m_folder; }

private:
    DataFolder m_folder;
};
