/*
 * Reads, checks and writes the 26 new-player defaults. readFile walks the values in file order,
 * taking a 16-bit whole number for each attribute and a point number for the two heights, and
 * gathers every problem instead of stopping at the first. write runs firstProblem over all the
 * values before it opens the file, so a refused value leaves the file as it was. valueToWrite and
 * eachLine turn typed text into the file's lines.
 */
#include "NewPlayerDefaults.h"

#include "GameFiles.h"

#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/NumberText.h"

namespace {

// Values 10 and 11, counted from 0, are Min Height and Max Height: attribute 5 in attributes() is
// "Height", and 5 × 2 + 0 or 1 gives them.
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
    // An even index is the minimum and an odd one the maximum of attribute index / 2. For example,
    // index 7 gives "Max " + attributes()[3], which is "Max Dexterity". The index must be from 0
    // to 25.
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
    return readFile(path());
}

NewPlayerDefaults::Read NewPlayerDefaults::readFile(const QString& where) {
    const std::string fileName = GameFiles::newPlayerDefaults;
    Read read;
    LineReader reader;
    // A FileStatus that holds a value is a failure, so `opened` is set only when the file could
    // not be opened.
    const FileStatus opened = reader.open(where);
    for (int index = 0; index < valueCount; ++index) {
        std::string& value = read.values[static_cast<std::size_t>(index)];
        // Once the open has failed or the reader has an error, including having read past the end,
        // each remaining value is 0 without reading further. So all 26 slots are filled in every
        // case.
        if (opened || reader.error()) {
            value = numberText(0);
            continue;
        }
        if (!isHeight(index)) {
            const std::optional<std::int16_t> number = reader.readInteger();
            value = numberText(number.value_or(0));
            // A problem is recorded only when the reader itself had no error. When the file simply
            // ran out, that is reported once after the loop rather than once for each missing
            // value.
            if (!number && !reader.error())
                read.problems.push_back({FileError::Kind::BadValue, fileName,
                                         quotedForMessage(reader.lastField()) +
                                             " is no whole number from -32768 to 32767, read as 0",
                                         reader.lineNumber(), where.toStdString()});
            continue;
        }
        // A height is taken as raw text, so that one too large to convert can still be kept
        // exactly as the file has it.
        const std::string field = reader.readValue();
        const std::optional<double> height = pointNumber(field);
        // The too-large height stays as the file's text rather than number text, so valueProblem
        // refuses it at save time until it is changed.
        if (height && !fitsNumberText(*height)) {
            value = field;
            read.problems.push_back({FileError::Kind::BadValue, fileName,
                                     quotedForMessage(field) +
                                         " is too large a height to write back; OK saves "
                                         "nothing until it is changed",
                                     reader.lineNumber()});
            continue;
        }
        // A height that is no number becomes 0, with the same rule as above for a reader that has
        // run out.
        value = numberText(height.value_or(0));
        if (!height && !reader.error())
            read.problems.push_back({FileError::Kind::BadValue, fileName,
                                     quotedForMessage(field) + " is no number, read as 0",
                                     reader.lineNumber(), where.toStdString()});
    }
    // The line count is taken before close, while the reader still holds it.
    read.linesInFile = reader.linesInFile();
    reader.close();
    // A failed open comes first. A reader error other than reading past the end is a read failure
    // and sets `failed`. Any remaining error means the file ran out, which is only an EndsEarly
    // problem; `failed` stays unset, so the values that were read still count.
    if (opened) {
        read.failed = opened;
        read.problems.push_back(*opened);
    } else if (reader.error() && !reader.readPastEnd()) {
        read.failed = reader.error();
        read.problems.push_back(*reader.error());
    } else if (reader.error())
        read.problems.push_back({FileError::Kind::EndsEarly, fileName,
                                 "holds fewer than 26 values; the missing ones are 0", 0,
                                 where.toStdString()});
    return read;
}

std::optional<std::string> NewPlayerDefaults::valueProblem(int index, std::string_view typed) {
    if (!isHeight(index)) {
        if (!wholeInteger16(typed))
            return "not a whole number from -32768 to 32767";
        return std::nullopt;
    }
    // A height must parse as a point number and also fit the number text; an attribute only has to
    // be a 16-bit whole number.
    const std::optional<double> height = pointNumber(typed);
    if (!height)
        return "a height is a number";
    if (!fitsNumberText(*height))
        return "too large a height to write; heights stay below 1000000000000000";
    return std::nullopt;
}

std::optional<NewPlayerDefaults::ValueFault> NewPlayerDefaults::firstProblem(const Values& typed) {
    // The values are scanned in file order, so the fault returned is the one with the lowest
    // index, counted from 0.
    for (int index = 0; index < valueCount; ++index)
        if (std::optional<std::string> reason =
                valueProblem(index, typed[static_cast<std::size_t>(index)]))
            return ValueFault{index, std::move(*reason)};
    return std::nullopt;
}

std::string NewPlayerDefaults::valueToWrite(int index, std::string_view typed) {
    // Text that does not parse becomes 0, which is why only values without a problem should reach
    // this. Attribute values are then clamped to the 16-bit range.
    const double number = pointNumber(typed).value_or(0);
    if (isHeight(index))
        return numberText(number);
    return numberText(clampToInteger16(number));
}

void NewPlayerDefaults::eachLine(const Values& typed, const LineSink& take) {
    // The first 25 values are written as they are; the last one is handled after the loop.
    for (int index = 0; index < valueCount - 1; ++index)
        take(valueToWrite(index, typed[static_cast<std::size_t>(index)]));
    // The game writes its last default as a print item, with a blank after the digits.
    take(valueToWrite(valueCount - 1, typed.back()) + ' ');
}

FileStatus NewPlayerDefaults::write(const Values& typed) const {
    if (const std::optional<ValueFault> fault = firstProblem(typed))
        return FileError{FileError::Kind::BadValue, GameFiles::newPlayerDefaults,
                         quotedForMessage(typed[static_cast<std::size_t>(fault->index)]) + ": " +
                             fault->reason,
                         fault->index + 1, path().toStdString()};
    LineWriter writer;
    // If the open fails, nothing has been written; otherwise the outcome of the writing is what
    // close returns.
    if (FileStatus failed = writer.open(path(), m_folder.backups()))
        return failed;
    eachLine(typed, [&writer](std::string_view line) { writer.writeLine(line); });
    return writer.close();
}
