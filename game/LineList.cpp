/*
 * Builds the two fixed line lists, then reads, writes and reshapes each as a single record whose
 * fields are the file's lines, using the shared record loader and line writer.
 */
#include "LineList.h"

#include "GameFiles.h"

#include "store/LineWriter.h"
#include "store/RecordFile.h"
#include "store/RecordTable.h"

// Twenty names: the additional levels, then levels 1 to 19.
LineList LineList::levels() {
    std::vector<std::string> names{"Additional Levels"};
    for (int level = 1; level <= 19; ++level)
        names.push_back("Level " + std::to_string(level));
    return LineList(GameFiles::levels, std::move(names));
}

LineList LineList::drinks() {
    std::vector<std::string> names;
    for (int drink = 1; drink <= 16; ++drink)
        names.push_back("Drink " + std::to_string(drink));
    return LineList(GameFiles::drinks, std::move(names));
}

// A list of lines is a table of one record, field k on line k + 1.
LineList::Read LineList::read(const DataFolder& folder) const {
    return readFile(folder.pathOf(m_fileName));
}

LineList::Read LineList::readFile(const QString& path) const {
    // Reads record 0 with fields 0 to lineCount() - 1 and copies every cell out, so even a short
    // file gives lineCount() lines.
    const int lastField = lineCount() - 1;
    RecordTable table(0, lastField);
    Read read;
    read.problem = loadRecordFile(table, path, {0, 0, 0, lastField}, &read.linesInFile);
    for (int field = 0; field <= lastField; ++field)
        read.lines.emplace_back(table.cell(0, field));
    return read;
}

void LineList::eachLine(const std::function<std::string_view(int)>& line,
                        const LineSink& take) const {
    for (int k = 0; k < lineCount(); ++k)
        take(line(k));
}

FileStatus LineList::write(const DataFolder& folder, const std::vector<std::string>& lines) const {
    LineWriter writer;
    if (FileStatus failed = writer.open(folder.pathOf(m_fileName), folder.backups()))
        return failed;
    eachLine(
        [&lines](int k) {
            // An index past the given lines gives an empty view, so the file always gets
            // lineCount() lines.
            return k < static_cast<int>(lines.size())
                       ? std::string_view(lines[static_cast<std::size_t>(k)])
                       : std::string_view();
        },
        [&writer](std::string_view text) { writer.writeLine(text); });
    return writer.close();
}

TableRows LineList::rows(const std::vector<std::string>& lines) const {
    TableRows rows{m_lineNames, {TableRow{1, lines}}};
    // resize pads with empty fields or cuts off extra lines, so the record has one field for each
    // name.
    rows.rows.front().fields.resize(m_lineNames.size());
    return rows;
}
