/*
 * Turns a FileError into text: plain bytes for the tools' own output, or a QString for the
 * operator holding the path, the line and a reason decoded as UTF-8 or in the game's code page. It
 * also shortens long quoted texts and maps errno values to kinds.
 */
#include "FileError.h"

#include "CodePage.h"

#include <QDir>
#include <QStringDecoder>
#include <cerrno>

namespace {

QString systemOrGameText(const std::string& text) {
    // Stateless, so a sequence cut off at the end of the text counts as an error instead of
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? toDisplay(text) : decoded;
}

} // namespace

std::string FileError::text() const {
    std::string where = fileName;
    if (line > 0)
        where += " line " + std::to_string(line);
    return where + ": " + reason;
}

QString describe(const FileError& error) {
    QString where = error.path.empty()
                        ? systemOrGameText(error.fileName)
                        : QDir::toNativeSeparators(QString::fromStdString(error.path));
    if (error.line > 0)
        where += QStringLiteral(" line %1").arg(error.line);
    return where + QStringLiteral(": ") + systemOrGameText(error.reason);
}

std::string quotedForMessage(std::string_view text) {
    constexpr std::size_t longest = 60;
    constexpr std::size_t kept = 28;
    constexpr char ellipsis = '\x85'; // "…" in the game's code page
    if (text.size() <= longest)
        return '"' + std::string(text) + '"';
    // A text of 100 bytes keeps bytes 0..27 and 72..99, so 28 + 1 + 28 = 57 bytes sit between the
    // quotes, followed by " (100 characters)".
    return '"' + std::string(text.substr(0, kept)) + ellipsis +
           std::string(text.substr(text.size() - kept)) + "\" (" + std::to_string(text.size()) +
           " characters)";
}

FileError::Kind fileErrorKindOf(int systemError, FileError::Kind otherwise) {
    switch (systemError) {
    case ENOENT:
        return FileError::Kind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::Kind::NoPermission;
    case EISDIR:
        return FileError::Kind::NotOrdinaryFile;
    default:
        return otherwise;
    }
}
