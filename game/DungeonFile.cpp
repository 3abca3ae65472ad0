#include "DungeonFile.h"

#include "store/DataFolder.h"

#include <QDir>

namespace {

// The operator sees "File not found." for a missing dungeon, as the editor always said;
// any other failure names the file and the system's reason. Both carry the full path.
[[noreturn]] void fail(const FileError& error, const QString& path) {
    if (error.kind == FileError::Kind::NotFound)
        throw DungeonError("File not found", path, error.kind);
    throw DungeonError(error.text(), path, error.kind);
}

void openReader(LineReader& reader, const QString& path) {
    if (const FileStatus failed = reader.open(path))
        fail(*failed, path);
}

// The next line, or an empty one when the file has ended.
std::string nextLine(LineReader& reader, const QString& path, bool& ended) {
    ended = reader.atEnd();
    if (const FileStatus& failed = reader.error())
        fail(*failed, path);
    if (ended)
        return {};
    std::string line = reader.readLine();
    if (const FileStatus& failed = reader.error())
        fail(*failed, path);
    return line;
}

} // namespace

void DungeonFile::open(std::int32_t number) {
    open(QDir::currentPath(), number);
}

void DungeonFile::open(const QString& folder, std::int32_t number) {
    m_fileName = dungeonFileName(number);
    m_path = DataFolder(folder).pathOf(m_fileName);
    m_linesFound = 0;
    m_reader.emplace(LineReader::EndMark::Byte26);
    openReader(*m_reader, m_path);
}

std::string DungeonFile::readCellLine() {
    bool ended = false;
    std::string line = nextLine(*m_reader, m_path, ended);
    if (!ended)
        ++m_linesFound;
    return line;
}

void DungeonFile::close() {
    m_reader.reset();
}

LineTable DungeonFile::rereadLines() {
    LineReader reader(LineReader::EndMark::Byte26);
    openReader(reader, m_path);
    LineTable lines;
    bool ended = false;
    for (std::string& line : lines)
        line = nextLine(reader, m_path, ended);
    reader.close();
    return lines;
}
