/*
 * Compares a file with a stream of lines without joining them into one buffer. eachLine is called
 * twice: first to sum the expected size, then to compare each line and its CR LF with the file,
 * read in 64 KiB pieces.
 */
#include "SameLines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string>

bool fileHoldsExactly(
    const QString& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& eachLine) {
    std::size_t size = 0;
    // Each line counts its bytes plus 2 for CR LF, so eachLine must hand on the same lines on both
    // calls.
    eachLine([&size](std::string_view line) { size += line.size() + 2; });
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != static_cast<qint64>(size))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string piece(std::size_t{1} << 16, '\0');
    std::size_t at = 0;
    std::size_t end = 0;
    // True when the file's next bytes are these.
    auto next = [&](std::string_view expected) {
        while (!expected.empty()) {
            if (at == end) {
                const qint64 read = file.read(piece.data(), static_cast<qint64>(piece.size()));
                if (read <= 0)
                    return false;
                at = 0;
                end = static_cast<std::size_t>(read);
            }
            const std::size_t length = std::min(expected.size(), end - at);
            if (expected.substr(0, length) != std::string_view(piece).substr(at, length))
                return false;
            at += length;
            expected.remove_prefix(length);
        }
        return true;
    };
    bool same = true;
    // After the first mismatch, same stays false and next is skipped, but eachLine still runs to
    // its end.
    eachLine([&](std::string_view line) { same = same && next(line) && next("\r\n"); });
    // Nothing after the last line (the file may have grown since its size was looked at).
    char extra = 0;
    return same && at == end && file.read(&extra, 1) == 0;
}
