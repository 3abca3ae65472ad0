#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder for one test, removed afterwards, with helpers to lay and read files as
// bytes.
class TempFolder final {
public:
    TempFolder();

    QString path() const { return m_dir.path(); }
    QString pathOf(const std::string& name) const;

    void write(const std::string& name, const std::string& bytes) const;
    // The file's bytes, or nothing when it is not there.
    std::optional<std::string> read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names in the folder, sorted, to prove that nothing was left behind.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
};

// Test failures print Qt texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

// The one place tests build the lines of a game file. Each line is ended by CR LF, as the
// game's files hold them.
std::string crlfLines(std::initializer_list<std::string> lines);
std::string crlfLines(const std::vector<std::string>& lines);
// The lines of such bytes, without their ends, and the bytes with one line (from 0) replaced.
std::vector<std::string> linesOf(const std::string& bytes);
std::string withLine(const std::string& bytes, int line, const std::string& text);
// "<stem>1", "<stem>2", ...: count lines numbered from `first` on.
std::string numberedLines(std::string_view stem, int count, int first = 1);
// count numbers from `first` on, one a line, each after a blank: " 10", " 11", ...
std::string numberLines(int count, int first);
// A whole number as the game writes it: a blank before one that is not negative.
std::string gameNumber(int value);
