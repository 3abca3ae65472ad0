/*
 * Reads the game's status files from a data folder into optional values, absent for a missing
 * file, then words them for showing with a fixed text for each absent one. A file that is present
 * but cannot be read adds its error to the problems and gives empty content rather than nothing.
 */
#include "GameStatus.h"

#include "GameFiles.h"

#include "store/LineReader.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The first lines of a status file, or nothing when it is absent. A present file that cannot
// be read gives no lines and a problem.
std::optional<std::vector<std::string>> firstLines(const DataFolder& folder, const char* name,
                                                   int count, std::vector<FileError>& problems) {
    if (!folder.isPresent(name))
        return std::nullopt;
    std::vector<std::string> lines;
    LineReader reader;
    // A failed open gives a non-empty status, so lines are read only after a successful open.
    if (!reader.open(folder.pathOf(name)))
        while (static_cast<int>(lines.size()) < count && !reader.atEnd())
            lines.push_back(reader.readLine());
    reader.close();
    // On any error the lines read so far are dropped, leaving an empty but present result.
    if (reader.error()) {
        problems.push_back(*reader.error());
        lines.clear();
    }
    return lines;
}

std::optional<std::string> firstLine(const DataFolder& folder, const char* name,
                                     std::vector<FileError>& problems) {
    const auto lines = firstLines(folder, name, 1, problems);
    if (!lines)
        return std::nullopt;
    // A present file with no lines, or one that failed, gives an empty string rather than nothing.
    return lines->empty() ? std::string() : lines->front();
}

std::optional<PackedLines> gangsOf(const DataFolder& folder, std::vector<FileError>& problems) {
    if (!folder.isPresent(GameFiles::gangs))
        return std::nullopt;
    PackedLines gangs;
    LineReader reader;
    const QString path = folder.pathOf(GameFiles::gangs);
    if (!reader.open(path)) {
        // Room for the whole file at once, within reason: a file of rubbish the size of the
        // disk grows its list as it is read.
        constexpr qint64 mostReserved = 64 << 20;
        // A 100 MB file reserves only 64 << 20 = 67,108,864 bytes; a size below zero reserves
        // nothing.
        gangs.reserve(
            static_cast<std::size_t>(std::clamp<qint64>(QFileInfo(path).size(), 0, mostReserved)));
        while (!reader.atEnd())
            gangs.append(reader.readLine());
    }
    reader.close();
    if (reader.error()) {
        problems.push_back(*reader.error());
        // The empty list stays present, so the wording shows it as it is and not as "No Gangs".
        return PackedLines();
    }
    return gangs;
}

} // namespace

GameStatus GameStatus::read(const DataFolder& folder) {
    constexpr int lotteryNumbers = 5;
    GameStatus status;
    status.maintenance = firstLine(folder, GameFiles::maintenance, status.problems);
    // Up to five lines; fewer when the file ends early.
    status.lottery = firstLines(folder, GameFiles::lottery, lotteryNumbers, status.problems);
    status.version = firstLine(folder, GameFiles::version, status.problems);
    status.gangs = gangsOf(folder, status.problems);
    return status;
}

// Callable only on an rvalue because it moves the gang lines out; gangs is reset afterwards so no
// moved-from list stays behind.
StatusWording GameStatus::wording() && {
    StatusWording shown;
    shown.maintenance = maintenance.value_or("Never");
    shown.version = version.value_or("?????");
    if (lottery)
        for (const std::string& number : *lottery)
            shown.lottery += ' ' + number;
    else
        shown.lottery = "NONE";
    if (gangs)
        shown.gangs = std::move(*gangs);
    else
        shown.gangs.append("No Gangs");
    gangs.reset();
    return shown;
}
