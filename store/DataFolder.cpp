#include "DataFolder.h"

#include "Backups.h"
#include "LineWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QChar asciiUpper(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

bool sameIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

// Every ordinary file of the folder that the name finds, the exact spelling first.
QStringList spellingsOf(const QString& folder, const QString& name) {
    QStringList found;
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        found << name;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        if (file != name && sameIgnoringAsciiCase(file, name) &&
            QFileInfo(dir.filePath(file)).isFile()) // not a link that leads nowhere
            found << file;
    return found;
}

} // namespace

DataFolder::DataFolder(QString folder) : m_folder(std::move(folder)) {}

DataFolder DataFolder::ofProgram() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return DataFolder(canonical.isEmpty() ? folder : canonical);
}

QString DataFolder::pathOf(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    const QStringList found = spellingsOf(m_folder, wanted);
    return QDir(m_folder).filePath(found.isEmpty() ? wanted : found.first());
}

bool DataFolder::isPresent(const std::string& name) const {
    return !spellingsOf(m_folder, QString::fromStdString(name)).isEmpty();
}

FileStatus DataFolder::createFlag(const std::string& name) const {
    LineWriter writer;
    if (FileStatus failed = writer.open(pathOf(name)))
        return failed;
    return writer.close();
}

FileStatus DataFolder::remove(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    const QStringList found = spellingsOf(m_folder, wanted);
    if (found.isEmpty())
        return FileError{name, "cannot be deleted: file not found"};
    for (const QString& file : found) {
        QFile entry(QDir(m_folder).filePath(file));
        // A deleted file can be put back from its backup like a replaced one.
        if (!entry.open(QIODevice::ReadOnly))
            return FileError{file.toStdString(), "cannot be deleted: its bytes cannot be read "
                                                 "for the backup (" +
                                                     entry.errorString().toStdString() + ")"};
        const QByteArray bytes = entry.readAll();
        entry.close();
        if (FileStatus failed =
                Backups::ofThisRun().keep(m_folder, file.toStdString(), bytes.toStdString())) {
            failed->reason = "cannot be deleted: " + failed->reason;
            return failed;
        }
        if (!entry.remove())
            return FileError{file.toStdString(),
                             "cannot be deleted (" + entry.errorString().toStdString() + ")"};
    }
    return std::nullopt;
}
