/*
 * Implements the test folder's file helpers and the builders of CR LF game lines. Every file call
 * joins the name to the temporary directory's path through pathOf. write throws when the file
 * cannot be opened or fully written, while read and exists report a missing file instead. linesOf
 * splits CR LF bytes back into lines, so withLine can replace one line and rebuild the bytes
 * through crlfLines.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempFolder::TempFolder() {
    // Throwing here stops a test from going on to write into a folder that was never made.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

QString TempFolder::pathOf(const std::string& name) const {
    return m_dir.path() + QLatin1Char('/') + QString::fromStdString(name);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    QFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> TempFolder::read(const std::string& name) const {
    QFile file(pathOf(name));
    // Checking isFile first gives nothing for a folder of that name, not only for a missing file.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

bool TempFolder::exists(const std::string& name) const {
    return QFileInfo::exists(pathOf(name));
}

QStringList TempFolder::entries() const {
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

std::string crlfLines(std::initializer_list<std::string> lines) {
    return crlfLines(std::vector<std::string>(lines));
}

// Lines are appended piece by piece: GCC 12 warns wrongly (its bug 105329) about a short
// literal put in front of a string, as in " " + std::to_string(n), at -O3.
std::string crlfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A last line without CR LF still counts: find gives npos, substr takes the rest and at
        // jumps to the end. "a\r\nb" gives {"a", "b"}, and a final CR LF adds no empty line.
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

std::string withLine(const std::string& bytes, int line, const std::string& text) {
    std::vector<std::string> lines = linesOf(bytes);
    // at throws std::out_of_range when line is past the last line.
    lines.at(static_cast<std::size_t>(line)) = text;
    return crlfLines(lines);
}

std::string numberedLines(std::string_view stem, int count, int first) {
    std::string bytes;
    // numberedLines("level ", 3) gives "level 1\r\nlevel 2\r\nlevel 3\r\n".
    for (int n = first; n < first + count; ++n) {
        bytes += stem;
        bytes += std::to_string(n);
        bytes += "\r\n";
    }
    return bytes;
}

std::string numberLines(int count, int first) {
    std::string bytes;
    for (int n = first; n < first + count; ++n) {
        bytes += ' ';
        bytes += std::to_string(n);
        bytes += "\r\n";
    }
    return bytes;
}

std::string gameNumber(int value) {
    // -3 gives "-3" with no blank, while 5 gives " 5".
    std::string text(value < 0 ? 0 : 1, ' ');
    text += std::to_string(value);
    return text;
}
