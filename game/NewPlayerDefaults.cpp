#include "NewPlayerDefaults.h"

#include "GameFiles.h"

#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/NumberText.h"

namespace {

constexpr int minHeight = 10;
constexpr int maxHeight = 11;

} // namespace

const std::array<const char*, NewPlayerDefaults::valueCount / 2>& NewPlayerDefaults::attributes() {
    static const std::array<const char*, valueCount / 2> names = {
        "Age",      "Charm",        "Constitution", "Dexterity",    "Health",
        "Height",   "Intelligence", "MAXHealth",    "MAXHitpoints", "Money",
        "Strength", "Weight",       "Wisdom"};
    return names;
}

std::string NewPlayerDefaults::valueName(int index) {
    return std::string(index % 2 == 0 ? "Min " : "Max ") + attributes()[index / 2];
}

bool NewPlayerDefaults::isHeight(int index) {
    return index == minHeight || index == maxHeight;
}

QString NewPlayerDefaults::path() const {
    return m_folder.pathOf(GameFiles::newPlayerDefaults);
}

// A value that is no number reads as 0 and is named as a problem, as is a missing or short
// file; a height too large to write back is kept as the file has it, so that a save refuses
// it until it is changed and the game's value is never replaced by another one unasked.
NewPlayerDefaults::Read NewPlayerDefaults::read() const {
    const std::string fileName = GameFiles::newPlayerDefaults;
    Read read;
    LineReader reader;
    const QString where = path();
    const FileStatus opened = reader.open(where);
    for (int index = 0; index < valueCount; ++index) {
        std::string& value = read.values[static_cast<std::size_t>(index)];
        if (opened || reader.error()) {
            value = numberText(0);
            continue;
        }
        if (!isHeight(index)) {
            const std::optional<std::int16_t> number = reader.readInteger();
            value = numberText(number.value_or(0));
            if (!number && !reader.error())
                read.problems.push_back({FileError::Kind::BadValue, fileName,
                                         quotedForMessage(reader.lastField()) +
                                             " is no whole number from -32768 to 32767, read as 0",
                                         reader.lineNumber(), where.toStdString()});
            continue;
        }
        const std::string field = reader.readValue();
        const std::optional<double> height = pointNumber(field);
        if (height && !fitsNumberText(*height)) {
            value = field;
            read.problems.push_back({FileError::Kind::BadValue, fileName,
                                     quotedForMessage(field) +
                                         " is too large a height to write back; OK saves "
                                         "nothing until it is changed",
                                     reader.lineNumber()});
            continue;
        }
        value = numberText(height.value_or(0));
        if (!height && !reader.error())
            read.problems.push_back({FileError::Kind::BadValue, fileName,
                                     quotedForMessage(field) + " is no number, read as 0",
                                     reader.lineNumber(), where.toStdString()});
    }
    read.linesInFile = reader.linesInFile();
    reader.close();
    if (opened)
        read.problems.push_back(*opened);
    else if (reader.error())
        read.problems.push_back({FileError::Kind::EndsEarly, fileName,
                                 "holds fewer than 26 values; the missing ones are 0", 0,
                                 where.toStdString()});
    return read;
}

std::string NewPlayerDefaults::valueToWrite(int index, std::string_view typed) {
    if (isHeight(index))
        return numberText(leadingNumber(typed));
    return numberText(clampToInteger16(leadingNumber(typed)));
}

std::optional<int> NewPlayerDefaults::unwritableHeight(const Values& typed) {
    for (int index : {minHeight, maxHeight})
        if (!fitsNumberText(leadingNumber(typed[static_cast<std::size_t>(index)])))
            return index;
    return std::nullopt;
}

FileStatus NewPlayerDefaults::write(const Values& typed) const {
    if (const std::optional<int> height = unwritableHeight(typed))
        return FileError{FileError::Kind::BadValue, GameFiles::newPlayerDefaults,
                         quotedForMessage(typed[static_cast<std::size_t>(*height)]) +
                             " is too large a height to write; heights stay below "
                             "1000000000000000",
                         *height + 1, path().toStdString()};
    LineWriter writer;
    if (FileStatus failed = writer.open(path(), m_folder.backups()))
        return failed;
    for (int index = 0; index < valueCount - 1; ++index)
        writer.writeLine(valueToWrite(index, typed[static_cast<std::size_t>(index)]));
    // The game writes its last default as a print item, with a blank after the digits.
    writer.writeLine(valueToWrite(valueCount - 1, typed.back()) + ' ');
    return writer.close();
}
