#include "Console.h"

#include <QCoreApplication>
#include <cstdio>

namespace Console {

void out(const QString& text) {
    outBytes(text.toStdString());
}

void outBytes(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void problem(const QString& text) {
    errLine(QCoreApplication::applicationName() + QStringLiteral(": ") + text);
}

void errLine(const QString& text) {
    // Standard output may be a pipe that is read later; what went before comes out first.
    std::fflush(stdout);
    const std::string bytes = text.toStdString() + '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace Console

#include "store/FileError.h"

namespace Console {

QString describe(const FileError& error) {
    QString where = QString::fromStdString(error.path.empty() ? error.fileName : error.path);
    if (error.line > 0)
        where += QStringLiteral(" line %1").arg(error.line);
    return where + QStringLiteral(": ") + QString::fromStdString(error.reason);
}

} // namespace Console
