/*
 * Runs fuzz checks on arbitrary bytes and returns the first failed expectation as a message, or an
 * empty text when every expectation held. The checks cover the line reader's lines and values, the
 * number-text functions, the record table's load and save, and the decoding of a cell line. Each
 * check splits its input into a few control bytes and a body. It computes the expected result with
 * a small model written here, such as modelLines or modelValues or a plain scan, and compares it
 * with what the real code gives. Files are staged in one scratch folder that lives as long as the
 * process.
 */
#include "FuzzChecks.h"

#include "game/DungeonCell.h"
#include "store/Backups.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/NumberText.h"
#include "store/RecordTable.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fuzzcheck {
namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
// The end mark of a file read with EndMark::Byte26: it and every byte after it are ignored.
constexpr char endOfFileByte = 26;
// Used by lineReading's flag 4 to pad the body so that it starts a few bytes before the reader's
// first buffer refill.
constexpr std::size_t readerChunk = 64 * 1024;

// A text with its unprintable bytes escaped, for failure messages.
std::string shown(std::string_view bytes) {
    // Quotes the text and keeps at most its first 200 bytes, so that a huge input cannot flood a
    // failure message.
    std::ostringstream out;
    out << '"';
    for (const char c : bytes.substr(0, 200)) {
        // Printable ASCII is kept, except the quote and the backslash, which are escaped so the
        // quoted form reads unambiguously. Any other byte becomes two hex digits, for example byte
        // 26 becomes \x1a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && c != '"' && c != '\\')
            out << c;
        else
            out << "\\x"
                << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
    }
    // The closing quote is followed by ... when bytes were cut off.
    out << (bytes.size() > 200 ? "\"..." : "\"");
    return out.str();
}

// Collects the first failure of a check.
class Failures final {
public:
    // Records only the first failing message, so the report names the earliest fault. Returns
    // `holds` so that a caller can stop at once when an expectation it depends on fails.
    bool expect(bool holds, const std::string& what) {
        if (!holds && m_first.empty())
            m_first = what;
        return holds;
    }
    bool failed() const { return !m_first.empty(); }
    // The check's result: the first message, or empty when nothing failed.
    std::string take() { return std::move(m_first); }

private:
    std::string m_first;
};

// A folder for the files the checks read and write, on a memory file system where there is
// one, made once for the process and removed at its end.
class ScratchFolder final {
public:
    // Prefers /dev/shm when it is writable and falls back to TMPDIR, then /tmp. mkdtemp replaces
    // the XXXXXX with a unique name and creates the folder, and a failure throws instead of
    // leaving an empty path.
    ScratchFolder() {
        std::string base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0)
            base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        std::string pattern = base + "/kelvarn-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder in " + base);
        m_path = pattern;
    }
    // Removes only the two file names the checks write, then the folder.
    ~ScratchFolder() {
        for (const std::string& name : {std::string("input.dat"), std::string("Table.dat")})
            ::unlink((m_path + "/" + name).c_str());
        ::rmdir(m_path.c_str());
    }

    std::string pathOf(const std::string& name) const { return m_path + "/" + name; }

    void write(const std::string& name, std::string_view bytes) const {
        const std::string path = pathOf(name);
        // Creates or truncates the file, readable and writable only by its owner.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            throw std::runtime_error("cannot write " + path);
        std::size_t done = 0;
        // ::write may write fewer bytes than asked, so the loop goes on from where it stopped. A
        // result of 0 or below counts as a failure, which stops the loop from spinning.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                ::close(fd);
                throw std::runtime_error("cannot write " + path);
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    // A file that cannot be opened reads as an empty text. Otherwise the bytes come in 64 KiB
    // pieces until end of file or an error.
    std::string read(const std::string& name) const {
        std::string bytes;
        const int fd = ::open(pathOf(name).c_str(), O_RDONLY);
        if (fd < 0)
            return bytes;
        char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return bytes;
    }

private:
    std::string m_path;
};

// A function-local static, made on the first call and destroyed at process exit, which is when the
// folder is removed.
const ScratchFolder& scratch() {
    static const ScratchFolder folder;
    return folder;
}

// The backups of the fuzzing run, where a save puts the scratch file it replaces.
Backups& backupsOfThisRun() {
    // Built once, with the UTC time of the first call, and shared by every save in the run.
    static Backups run(QDateTime::currentDateTimeUtc());
    return run;
}

// The bytes as a file that a LineReader opens by path.
QString staged(std::string_view bytes) {
    scratch().write("input.dat", bytes);
    return QString::fromStdString(scratch().pathOf("input.dat"));
}

// The line rule in its plainest form: a line ends at CR LF or a lone CR, a lone LF is text,
// the last line may lack its end, and with the end mark nothing from the byte 26 on exists.
std::vector<std::string> modelLines(std::string_view bytes, bool byte26) {
    // With no byte 26, find returns npos, and substr then keeps the whole text.
    if (byte26)
        bytes = bytes.substr(0, bytes.find(endOfFileByte));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t cr = bytes.find(CR, at);
        if (cr == std::string_view::npos) {
            lines.emplace_back(bytes.substr(at));
            break;
        }
        lines.emplace_back(bytes.substr(at, cr - at));
        at = cr + 1;
        // An LF directly after the CR belongs to the line end. Any other LF stays inside the line.
        if (at < bytes.size() && bytes[at] == LF)
            ++at;
    }
    return lines;
}

// The value-input rule: blanks skipped; a quoted field runs to the closing quote (or the
// line end) and what follows it up to the comma or line end is dropped; a plain field runs
// to the comma or line end without its trailing blanks.
std::vector<std::string> modelValues(std::string_view bytes, bool byte26) {
    if (byte26)
        bytes = bytes.substr(0, bytes.find(endOfFileByte));
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < bytes.size()) {
        while (at < bytes.size() && bytes[at] == ' ')
            ++at;
        std::string field;
        const bool quoted = at < bytes.size() && bytes[at] == '"';
        if (quoted) {
            ++at;
            // An unclosed quote ends at the CR of the line, and a lone LF stays inside the field.
            while (at < bytes.size() && bytes[at] != '"' && bytes[at] != CR)
                field += bytes[at++];
            if (at < bytes.size() && bytes[at] == '"')
                ++at;
        }
        std::string rest;
        while (at < bytes.size() && bytes[at] != ',' && bytes[at] != CR)
            rest += bytes[at++];
        // Consumes the separator: a comma, or a CR with an optional LF after it.
        if (at < bytes.size()) {
            const bool lineEnd = bytes[at] == CR;
            ++at;
            if (lineEnd && at < bytes.size() && bytes[at] == LF)
                ++at;
        }
        // For a quoted field the text gathered after the closing quote is discarded, so trailing
        // blanks are trimmed only from plain fields.
        if (!quoted) {
            while (!rest.empty() && rest.back() == ' ')
                rest.pop_back();
            field = rest;
        }
        fields.push_back(field);
    }
    return fields;
}

// Reading past the end must give an empty text and keep an error that says so.
void expectEndReported(Failures& f, const LineReader& reader, const std::string& extra,
                       std::size_t lines) {
    f.expect(extra.empty(), "reading past the end gave " + shown(extra));
    f.expect(reader.error().has_value(), "reading past the end left no error");
    if (reader.error())
        f.expect(reader.error()->text().find("ends after " + std::to_string(lines) + " lines") !=
                     std::string::npos,
                 "past the end: " + reader.error()->text());
}

} // namespace

std::string lineReading(std::string_view input) {
    Failures f;
    // input[0] holds the flags: 1 reads with the byte-26 end mark, 2 reads exactly the model's
    // count of lines, 4 pads the body, and 8 reads into a caller's string. input[1] sets the
    // padding.
    const auto flags = input.empty() ? 0u : static_cast<unsigned char>(input[0]);
    const auto shift = input.size() < 2 ? 0u : static_cast<unsigned char>(input[1]);
    const bool byte26 = flags & 1;
    const bool byCount = flags & 2;
    const bool reuse = flags & 8;
    // The two control bytes are dropped. With flag 4 the padding is readerChunk - 4 + shift % 8
    // bytes of 'a', for example shift 11 gives 65532 + 3 = 65535.
    std::string bytes(input.substr(std::min<std::size_t>(input.size(), 2)));
    if (flags & 4) // the rest begins a few bytes before the first buffer refill
        bytes.insert(0, readerChunk - 4 + shift % 8, 'a');

    const std::vector<std::string> expected = modelLines(bytes, byte26);
    LineReader reader(byte26 ? LineReader::EndMark::Byte26 : LineReader::EndMark::FileEnd);
    // A true result from open counts as a failure to open.
    if (!f.expect(!reader.open(staged(bytes)), "the staged file did not open"))
        return f.take();

    std::vector<std::string> lines;
    // Starts out non-empty, so a readLine(kept) that kept or appended to old text would show as a
    // wrong line.
    std::string kept = "left over from before";
    const auto next = [&] {
        if (!reuse)
            return reader.readLine();
        reader.readLine(kept); // the caller's text, holding the previous line
        return kept;
    };
    // By count: exactly as many reads as the model has lines, and then the reader must be at its
    // end. Otherwise the reads go on until atEnd, capped at one more than the model's count, so a
    // reader that never ends still stops.
    if (byCount) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            lines.push_back(next());
        f.expect(reader.atEnd(), "bytes left after the last line");
    } else {
        while (!reader.atEnd() && lines.size() <= expected.size())
            lines.push_back(next());
    }
    f.expect(lines.size() == expected.size(), "read " + std::to_string(lines.size()) +
                                                  " lines, the file has " +
                                                  std::to_string(expected.size()));
    for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i)
        f.expect(lines[i] == expected[i], "line " + std::to_string(i + 1) + " read as " +
                                              shown(lines[i]) + ", not " + shown(expected[i]));
    f.expect(!reader.error(), "an error before the end: " +
                                  (reader.error() ? reader.error()->text() : std::string()));
    f.expect(reader.linesRead() == static_cast<int>(expected.size()), "linesRead wrong");
    f.expect(reader.lineNumber() == static_cast<int>(expected.size()), "lineNumber wrong");
    // Reading past the end is checked only once the ordinary reads all matched.
    if (f.failed())
        return f.take();
    const std::string extra = next();
    expectEndReported(f, reader, extra, expected.size());
    f.expect(reader.atEnd(), "not at the end after reading past it");
    reader.close();
    return f.take();
}

std::string valueInput(std::string_view input) {
    Failures f;
    // input[0] bit 1 chooses the byte-26 end mark and bit 2 chooses number mode. The rest is the
    // file body, or in number mode a list of number records.
    const auto flags = input.empty() ? 0u : static_cast<unsigned char>(input[0]);
    const bool byte26 = flags & 1;
    std::string_view rest = input.substr(std::min<std::size_t>(input.size(), 1));
    LineReader::EndMark mark = byte26 ? LineReader::EndMark::Byte26 : LineReader::EndMark::FileEnd;

    if (flags & 2) {
        // Numbers as the editors write them, " 7" by writeLine(numberText) or " 7 " by
        // writeNumber, sometimes behind extra blanks: each reads back as written.
        std::vector<std::int16_t> numbers;
        std::string file;
        // Takes three bytes per number: high, low and form. A final lone byte is ignored, and a
        // last pair without a form byte uses form 0.
        for (std::size_t i = 0; i + 1 < rest.size(); i += 3) {
            const auto high = static_cast<unsigned char>(rest[i]);
            const auto low = static_cast<unsigned char>(rest[i + 1]);
            const auto form = i + 2 < rest.size() ? static_cast<unsigned char>(rest[i + 2]) : 0u;
            // The two bytes are read big-endian as a signed 16-bit value, for example 0xFF 0xFE
            // gives -2.
            const auto value =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
            numbers.push_back(value);
            // form % 4 leading blanks and, when form has bit 4, one trailing blank. For example 7
            // with form 5 becomes "  7 " followed by CR LF.
            file +=
                std::string(form % 4, ' ') + numberText(value) + ((form & 4) ? " " : "") + "\r\n";
        }
        LineReader reader(mark);
        if (!f.expect(!reader.open(staged(file)), "the staged file did not open"))
            return f.take();
        for (std::size_t i = 0; i < numbers.size() && !f.failed(); ++i) {
            const std::optional<std::int16_t> read = reader.readInteger();
            f.expect(read == numbers[i], "number " + std::to_string(numbers[i]) + " read as " +
                                             (read ? std::to_string(*read) : "nothing") + " from " +
                                             shown(reader.lastField()));
            const std::string text = numberText(numbers[i]);
            // The kept field is the number text without its sign blank: " 7" must be kept as "7",
            // and "-7" as it stands.
            f.expect(reader.lastField() == (text[0] == ' ' ? text.substr(1) : text),
                     "field kept as " + shown(reader.lastField()));
        }
        f.expect(reader.atEnd(), "bytes left after the last number");
        f.expect(reader.linesRead() == static_cast<int>(numbers.size()), "linesRead wrong");
        f.expect(!reader.error(), "an error while reading numbers");
        return f.take();
    }

    // The same models give the expected fields and the count of lines that bounds linesRead.
    const std::vector<std::string> expected = modelValues(rest, byte26);
    const std::size_t lineCount = modelLines(rest, byte26).size();
    // The same file read twice: by readValue, and by readInteger, whose results must agree
    // with the fields' texts.
    LineReader values(mark);
    // Both readers open the same staged path, since staging again would overwrite it.
    LineReader integers(mark);
    const QString path = staged(rest);
    if (!f.expect(!values.open(path) && !integers.open(path), "the staged file did not open"))
        return f.take();
    std::vector<std::string> fields;
    // Capped at one field more than the model, so a reader that never reaches its end still stops.
    while (!values.atEnd() && fields.size() <= expected.size()) {
        fields.push_back(values.readValue());
        f.expect(values.lastField() == fields.back(), "lastField differs from the field");
    }
    f.expect(fields.size() == expected.size(), "read " + std::to_string(fields.size()) +
                                                   " fields, the file has " +
                                                   std::to_string(expected.size()));
    for (std::size_t i = 0; i < std::min(fields.size(), expected.size()); ++i)
        f.expect(fields[i] == expected[i], "field " + std::to_string(i + 1) + " read as " +
                                               shown(fields[i]) + ", not " + shown(expected[i]));
    f.expect(!values.error(), "an error before the end");
    // Value reads may stop within a line, so linesRead may only be at most the model's count of
    // lines.
    f.expect(values.linesRead() <= static_cast<int>(lineCount), "more lines counted than exist");
    if (f.failed())
        return f.take();
    const int linesRead = values.linesRead();
    // The past-end error must name the count of lines the reader itself has counted.
    expectEndReported(f, values, values.readValue(), static_cast<std::size_t>(linesRead));

    // readInteger must split fields exactly as readValue did, so its lastField is compared with
    // the model's field.
    for (std::size_t i = 0; i < expected.size() && !f.failed(); ++i) {
        const std::optional<std::int16_t> number = integers.readInteger();
        const std::string& field = integers.lastField();
        f.expect(field == expected[i], "readInteger saw the field " + shown(field));
        if (number) {
            // A field that gave a number is a number text: the leading number agrees.
            f.expect(std::fabs(leadingNumber(field) - *number) <= 0.5,
                     "readInteger gave " + std::to_string(*number) + " for " + shown(field));
        }
        // A plain whole number in range always reads.
        std::string_view digits = field;
        // An optional sign and then one to five digits makes a plain field. For example "+00042"
        // must read 42. "40000" is plain but outside 16 bits, so it is not checked.
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        const bool plain = !digits.empty() && digits.size() <= 5 &&
                           digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (plain) {
            const long value = std::strtol(field.c_str(), nullptr, 10);
            if (value >= -32768 && value <= 32767)
                f.expect(number == static_cast<std::int16_t>(value),
                         "the whole number " + shown(field) + " did not read");
        }
    }
    f.expect(!integers.error(), "readInteger made a file error");
    return f.take();
}

std::string numbers(std::string_view input) {
    Failures f;
    // Checks properties that must hold for any text: no NaN, infinities that clamp, no change from
    // trailing letters or interleaved blanks, and agreement between the number readers.
    const double leading = leadingNumber(input);
    // A number too large for a double reads as the infinity of its sign, never as NaN.
    f.expect(!std::isnan(leading), "leadingNumber not a number for " + shown(input));
    if (std::isinf(leading))
        f.expect(clampToInteger16(leading) == (leading < 0 ? -32768 : 32767) &&
                     !toInteger16(leading),
                 "an endless leadingNumber fits 16 bits for " + shown(input));
    // A letter after the text must not change the value read from its start.
    f.expect(leadingNumber(std::string(input) + "x") == leading,
             "a letter after the text changed leadingNumber of " + shown(input));
    if (input.size() <= 256) {
        std::string spaced;
        for (const char c : input)
            spaced += std::string(" \t\n").substr(static_cast<unsigned char>(c) % 3, 1) + c;
        const double again = leadingNumber(spaced);
        // NaN never equals itself, so two NaN results also count as agreeing.
        f.expect(again == leading || (std::isnan(again) && std::isnan(leading)),
                 "blanks between the characters changed leadingNumber of " + shown(input));
    }
    const std::optional<double> point = pointNumber(input);
    if (point)
        f.expect(leading == *point, "pointNumber and leadingNumber disagree on " + shown(input));
    // Worked out once per process. strictNumber is compared only where the system's decimal point
    // is a dot.
    static const bool pointIsDot = QLocale::system().decimalPoint() == QStringLiteral(".");
    if (pointIsDot)
        f.expect(strictNumber(input) == point,
                 "strictNumber and pointNumber disagree on " + shown(input));

    // Every whole 16-bit number: its number text and its round trips.
    if (input.size() >= 2) {
        // The first two bytes, big-endian, give every 16-bit value. For example 0x80 0x00 gives
        // -32768, whose digits come from negating as int, giving 32768.
        const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(input[0]) << 8 | static_cast<unsigned char>(input[1])));
        const std::string text = numberText(x);
        const std::string digits = std::to_string(x < 0 ? -static_cast<int>(x) : x);
        // The expected form is a blank or a minus, then the digits: 123 becomes " 123" and -5
        // becomes "-5".
        f.expect(text == (x < 0 ? "-" : " ") + digits,
                 "numberText(" + std::to_string(x) + ") gave " + shown(text));
        f.expect(leadingNumber(text) == x, "leadingNumber(numberText) lost " + std::to_string(x));
        f.expect(pointNumber(text) == static_cast<double>(x), "pointNumber lost " + text);
        f.expect(strictNumber(text) == static_cast<double>(x), "strictNumber lost " + text);
        f.expect(toInteger16(x) == x, "toInteger16 changed " + std::to_string(x));
    }

    // Any double: number text form and read-back, and rounding to 16 bits.
    if (input.size() >= 8) {
        double d = 0;
        // The first eight bytes are taken as the bit pattern of a double, in native byte order, so
        // NaN, infinities and subnormals all occur.
        std::memcpy(&d, input.data(), sizeof d);
        const std::optional<std::int16_t> rounded = toInteger16(d);
        if (rounded) {
            const double off = std::fabs(*rounded - d);
            f.expect(off <= 0.5, "toInteger16 went too far from " + std::to_string(d));
            // Exact halves must go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
            if (off == 0.5)
                f.expect(*rounded % 2 == 0,
                         "a half went to the odd neighbour: " + std::to_string(d));
            f.expect(clampToInteger16(d) == *rounded, "clampToInteger16 differs in range");
        } else {
            // A refusal is allowed only for NaN or for values that round outside -32768 to 32767.
            f.expect(std::isnan(d) || d <= -32768.5 || d >= 32767.5,
                     "toInteger16 refused " + std::to_string(d));
            // Out of range, the clamp gives 0 for NaN and otherwise the nearer end of the range.
            f.expect(clampToInteger16(d) == (std::isnan(d) ? 0
                                             : d < 0       ? -32768
                                                           : 32767),
                     "clampToInteger16 outside the range");
        }
        const double size = std::fabs(d);
        // Text form is checked only for magnitudes from 1e-4 up to 1e15.
        if (std::isfinite(d) && size >= 1e-4 && size < 1e15) {
            const std::string text = numberText(d);
            f.expect(text[0] == (d < 0 ? '-' : ' '), "numberText sign of " + shown(text));
            f.expect(text.find_first_of("eE") == std::string::npos, "exponent in " + text);
            // A fraction below one has no 0 before its point: 0.25 must be written " .25".
            f.expect(text.substr(1, 2) != "0.", "a 0 before the point in " + text);
            if (text.find('.') != std::string::npos)
                f.expect(text.back() != '0' && text.back() != '.', "trailing zero in " + text);
            const double back = leadingNumber(text);
            // The value read back may differ from d only by a relative 1e-14.
            f.expect(std::fabs(back - d) <= size * 1e-14,
                     "numberText " + text + " reads back as " + std::to_string(back));
            f.expect(pointNumber(text) == back, "pointNumber of " + text + " differs");
            const std::string negated = numberText(-d);
            f.expect(negated.substr(1) == text.substr(1), "the sign changed the digits of " + text);
        }
    }
    return f.take();
}

namespace {

// What is wrong with the form of a number text, or an empty text.
std::string numberTextFormFault(const std::string& text) {
    if (text.size() < 2 || (text[0] != ' ' && text[0] != '-'))
        return "no sign place";
    const std::string body = text.substr(1);
    if (body.find_first_not_of("0123456789.") != std::string::npos)
        return "not only digits and a point";
    const std::size_t point = body.find('.');
    if (point != std::string::npos) {
        if (body.find('.', point + 1) != std::string::npos)
            return "two points";
        if (point == body.size() - 1 || body.back() == '0')
            return "a fraction that ends in 0";
        if (point > 0 && body[0] == '0')
            return "a 0 before the point";
    } else if (body.size() > 1 && body[0] == '0') {
        return "a leading 0";
    }
    std::string digits = body;
    std::erase(digits, '.');
    // Leading zeros do not count as significant: " .000123" has 3 significant digits.
    const std::size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos && digits.size() - first > 15)
        return "more than 15 significant digits";
    if (text == "-0")
        return "a minus zero";
    return {};
}

void checkNumberText(Failures& f, double d) {
    const std::string text = numberText(d);
    const std::string fault = numberTextFormFault(text);
    if (!f.expect(fault.empty(), "numberText gave " + shown(text) + ": " + fault))
        return;
    // A value that does not fit must be NaN, infinite, or at least 999999999999999.5 in size. It
    // is then written as the nearest end: " 0" for NaN, otherwise plus or minus fifteen nines.
    if (!fitsNumberText(d)) {
        f.expect(!std::isfinite(d) || std::fabs(d) >= 999999999999999.5,
                 "numberText refused " + std::to_string(d));
        const char* nearestEnd = std::isnan(d) ? " 0"
                                 : d < 0       ? "-999999999999999"
                                               : " 999999999999999";
        f.expect(text == nearestEnd, "numberText of a number too large gave " + shown(text));
        return;
    }
    // Zero is left out because -0.0 compares equal to 0; its text must still pass the minus-zero
    // rule above.
    if (d != 0)
        f.expect(text[0] == (d < 0 ? '-' : ' '), "numberText sign of " + shown(text));
    const double back = leadingNumber(text);
    f.expect(fitsNumberText(back), "numberText " + shown(text) + " reads back too large");
    // The text must be stable: formatting the value read back must give the same text again.
    f.expect(numberText(back) == text,
             "numberText " + shown(text) + " reads back as " + shown(numberText(back)));
    f.expect(pointNumber(text) == back, "pointNumber of " + shown(text) + " differs");
    const double size = std::fabs(d);
    // One step of a double above the size, so that the tolerance also covers values too small for
    // 5e-15 relative to matter.
    const double step = std::nextafter(size, std::numeric_limits<double>::infinity()) - size;
    f.expect(std::fabs(back - d) <= size * 5e-15 + step,
             "numberText " + shown(text) + " is too far from the number it was made of");
}

} // namespace

// Checks the bit pattern of the first eight bytes, when there are eight. It also checks the number
// read from the start of the whole input, and that number plus and minus one.
std::string numberTextRoundTrip(std::string_view input) {
    Failures f;
    if (input.size() >= 8) {
        double bits = 0;
        std::memcpy(&bits, input.data(), sizeof bits);
        checkNumberText(f, bits);
    }
    const double typed = leadingNumber(input);
    for (const double shown : {typed, typed + 1, typed - 1})
        checkNumberText(f, shown);
    return f.take();
}

std::string recordTable(std::string_view input) {
    Failures f;
    // Fewer than six bytes cannot fill the control bytes, and the check passes with nothing to do.
    if (input.size() < 6)
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    // Six control bytes pick the table and range. For example 5, 3, 2, 1, 0, 2 gives highestRecord
    // 5 and highestField 3, records 2 to 2 + 1 % 4 = 3 and fields 0 to 0 + 2 % 4 = 2. The loops
    // below expect a line for each of those 2 × 3 cells.
    const int highestRecord = byte(0) % 20;
    const int highestField = byte(1) % 10;
    const int firstRecord = byte(2) % (highestRecord + 1);
    const int lastRecord = firstRecord + byte(3) % (highestRecord + 1 - firstRecord);
    const int firstField = byte(4) % (highestField + 1);
    const int lastField = firstField + byte(5) % (highestField + 1 - firstField);
    const std::string_view bytes = input.substr(6);
    const std::size_t wanted = static_cast<std::size_t>(
        RecordTable::linesIn(firstRecord, lastRecord, firstField, lastField));
    // The table file is read without an end mark, so byte 26 is ordinary text here.
    const std::vector<std::string> lines = modelLines(bytes, false);

    scratch().write("Table.dat", bytes);
    const QString path = QString::fromStdString(scratch().pathOf("Table.dat"));
    RecordTable table(highestRecord, highestField);
    LineReader reader;
    if (!f.expect(!reader.open(path), "the staged file did not open"))
        return f.take();
    // The count must be the lines wanted, or the file's lines when there are fewer.
    const int found = table.loadRecords(reader, firstRecord, lastRecord, firstField, lastField);
    f.expect(found == static_cast<int>(std::min(wanted, lines.size())),
             "loadRecords counted " + std::to_string(found) + " lines");
    // The reader must report an error exactly when the file is shorter than the range.
    f.expect(reader.error().has_value() == (lines.size() < wanted),
             "a short file and the reader's error disagree");
    reader.close();

    // Cells outside the range stay empty; those inside hold the file's lines in record-major
    // order, empty where the file ran short.
    for (int r = 0; r <= highestRecord; ++r)
        for (int c = 0; c <= highestField; ++c)
            if (r < firstRecord || r > lastRecord || c < firstField || c > lastField)
                f.expect(table.cell(r, c).empty(), "a cell outside the range was filled");
    // The expected saved file: each cell in the range, empty ones included, followed by CR LF.
    std::string saved;
    std::size_t n = 0;
    for (int r = firstRecord; r <= lastRecord; ++r)
        for (int c = firstField; c <= lastField; ++c, ++n) {
            const std::string expected = n < lines.size() ? lines[n] : std::string();
            f.expect(table.cell(r, c) == expected, "cell " + std::to_string(r) + "," +
                                                       std::to_string(c) + " holds " +
                                                       shown(table.cell(r, c)));
            saved += expected + "\r\n";
        }

    LineWriter writer;
    // The write goes through the run's backups, which keep the file it replaces.
    if (!f.expect(!writer.open(path, backupsOfThisRun()), "the file did not open for writing"))
        return f.take();
    table.saveRecords(writer, firstRecord, lastRecord, firstField, lastField);
    // An empty status from close means that the save succeeded.
    const FileStatus written = writer.close();
    f.expect(!written, "saving failed: " + (written ? written->text() : std::string()));
    f.expect(scratch().read("Table.dat") == saved,
             "the saved file is not the loaded lines with CR LF");
    return f.take();
}

std::string cellLine(std::string_view input) {
    Failures f;
    // The first byte picks the cell number 1 to 100 and the rest is the line.
    const int cellNumber = input.empty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 100;
    const std::string_view rest = input.substr(std::min<std::size_t>(input.size(), 1));

    const auto decodeExact = [](std::string_view line, int k) {
        // A heap block of exactly the line's size, so a read past its end is caught.
        const std::unique_ptr<char[]> exact(new char[line.size()]);
        if (!line.empty())
            std::memcpy(exact.get(), line.data(), line.size());
        return decodeCellLine(std::string_view(exact.get(), line.size()), k);
    };

    const auto check = [&](std::string_view line, int k) {
        const DungeonCell cell = decodeExact(line, k);
        // Positions are counted from 1. A position past the end gives -1.
        const auto at = [&](std::size_t position) -> int {
            return position <= line.size() ? static_cast<unsigned char>(line[position - 1]) : -1;
        };
        const auto codeOf = [&](std::size_t position) -> int {
            const int c = at(position);
            // A missing byte or 'x' gives 0, which matches no code in the scan. Byte 0 gives 256,
            // and any other byte gives its own value, for example 3 for '\x03'.
            return c < 0 || c == 'x' ? 0 : c == 0 ? 256 : c;
        };

        // The scan: numbers 1 to 256 in turn, the monster set before the item, the last
        // setting stands.
        const int monster = codeOf(8);
        const int item = codeOf(5);
        std::string caption;
        ColorValue colour = CellColor::window;
        CellKind kind = CellKind::Empty;
        int number = 0;
        // Because each n applies the monster before the item and later settings win, the larger
        // code decides. With monster 10 and item 3 the cell is M10. With equal codes the item
        // wins. Item code 1 is an Exit in navy, and 2 is a Drop in purple.
        for (int n = 1; n <= 256; ++n) {
            if (monster == n) {
                caption = std::string(1, 'M').append(std::to_string(n));
                colour = CellColor::green;
                kind = CellKind::Monster;
                number = n;
            }
            if (item == n) {
                kind = n == 1 ? CellKind::Exit : n == 2 ? CellKind::Drop : CellKind::Item;
                caption = n == 1   ? "Exit"
                          : n == 2 ? "Drop"
                                   : std::string(1, 'I').append(std::to_string(n));
                colour = n == 1 ? CellColor::navy : n == 2 ? CellColor::purple : CellColor::blue;
                number = n;
            }
        }
        const std::string where = "cell " + std::to_string(k) + " line " + shown(line);
        f.expect(cell.kind == kind, "kind differs from the scan for " + where);
        f.expect(cell.number == number, "number differs from the scan for " + where);
        f.expect(cell.caption == caption, "caption " + shown(cell.caption) + " for " + where);
        f.expect(cell.colour == colour, "colour differs from the scan for " + where);
        // Byte 3 'E' widens the cell to 64, and otherwise it is 56.
        f.expect(cell.width == (at(3) == 'E' ? 64 : 56),
                 "width " + std::to_string(cell.width) + " for " + where);
        // Cells 10, 20, ... 100 are bottom cells and keep height 21 even when byte 2 is 'S'.
        const bool bottom = k % 10 == 0;
        f.expect(cell.height == (!bottom && at(2) == 'S' ? 34 : 21),
                 "height " + std::to_string(cell.height) + " for " + where);

        // The bytes the game keeps for itself change nothing.
        std::string other(line);
        // Flipping bits at positions 1, 4, 6 and 7 must not change the decoded cell.
        for (const std::size_t position : {1u, 4u, 6u, 7u})
            if (position <= other.size())
                other[position - 1] = static_cast<char>(other[position - 1] ^ 0x5A);
        // The tail after byte 8 is cut to half its length, for example a 20-byte line becomes 14.
        if (other.size() > 8)
            other.resize(8 + (other.size() - 8) / 2);
        f.expect(decodeExact(other, k) == cell, "an uninterpreted byte changed " + where);
    };

    check(rest, cellNumber);
    // The same bytes as a dungeon file: every line the reader gives decodes safely.
    LineReader reader(LineReader::EndMark::Byte26);
    if (!f.expect(!reader.open(staged(rest)), "the staged file did not open"))
        return f.take();
    for (int k = 1; k <= cellCount && !reader.atEnd() && !f.failed(); ++k)
        check(reader.readLine(), k);
    return f.take();
}

} // namespace fuzzcheck
