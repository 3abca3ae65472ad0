#include "AgeFile.h"

#include "GameFiles.h"

#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/OrdinaryFile.h"

#include <QFile>

bool AgeFile::isPresent() const {
    return m_folder.isPresent(GameFiles::age);
}

AgeFile::Read AgeFile::read() const {
    Read read;
    if (!isPresent())
        return read;
    read.present = true;
    LineReader reader;
    std::string field;
    if (!reader.open(m_folder.pathOf(GameFiles::age)) && !reader.atEnd())
        field = reader.readValue();
    reader.close();
    // The game may apply an age this user cannot read: the age stays empty then, so that
    // nothing that shows it overwrites the file unasked.
    if (reader.error())
        read.problem = reader.error();
    else
        read.age = std::move(field);
    return read;
}

FileStatus AgeFile::write(std::string_view age, const char* newName) const {
    LineWriter writer;
    if (FileStatus failed = writer.open(m_folder.pathOf(newName), m_folder.backups()))
        return failed;
    writer.writeLine(age);
    return writer.close();
}

FileStatus AgeFile::remove() const {
    if (!isPresent())
        return std::nullopt;
    return m_folder.remove(GameFiles::age);
}

bool AgeFile::meansNoMinimum(std::string_view age) {
    return age.empty() || age == "0";
}

FileStatus AgeFile::setMinimum(std::string_view age) const {
    if (meansNoMinimum(age))
        return remove();
    if (holdsOnly(age))
        return std::nullopt;
    return write(age, GameFiles::age);
}

bool AgeFile::holdsOnly(std::string_view age) const {
    if (!isPresent())
        return false;
    QFile file(m_folder.pathOf(GameFiles::age));
    if (openOrdinaryFile(file))
        return false;
    const std::string line = std::string(age) + "\r\n";
    // One byte more than the line tells a longer file apart without reading all of it.
    const QByteArray bytes = file.read(static_cast<qint64>(line.size()) + 1);
    return bytes.toStdString() == line;
}
