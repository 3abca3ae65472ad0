/*
 * Holds one dungeon file as 100 cell lines in memory and edits it. read loads the bytes,
 * fingerprints the file, and splits the bytes into lines, keeping each line's end and everything
 * past the hundredth line or the byte 26. Edits go through apply as steps in an undo log; each
 * step keeps the before and after text of the lines it touches, and undo and redo move along that
 * log. A saved copy of the lines, set by read and refreshed by save, is what isModified and the
 * change texts compare against. A file of fewer than 100 lines can be read, but apply and save
 * refuse it.
 */
#include "DungeonDocument.h"

#include "store/CheckedIo.h"
#include "store/DataFolder.h"
#include "store/OrdinaryFile.h"
#include "store/SaveFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>

using namespace CellLine;

namespace {

constexpr char endOfFileByte = 26;
// The item codes the game reads as an exit and as a drop.

// The number at a code position, 0 for none; the decoding's reading of the byte.
int codeAt(std::string_view line, std::size_t position) {
    if (position > line.size())
        return 0;
    const auto byte = static_cast<unsigned char>(line[position - 1]);
    if (byte == static_cast<unsigned char>(noCode))
        return 0;
    // As in decoding, 'x' or a line too short gives 0, meaning no code, and the byte 0 gives 256.
    return byte == 0 ? 256 : byte;
}

bool markAt(std::string_view line, std::size_t position, char mark) {
    return position <= line.size() && line[position - 1] == mark;
}

// Makes the line reach the position with the bytes an empty cell line has there.
void reach(std::string& line, std::size_t position) {
    // Pads with the bytes of CellLine::empty at the same positions, then with spaces past its
    // eight bytes. "R." reaching position 5 becomes "R..|x".
    while (line.size() < position) {
        const std::size_t next = line.size();
        line += next < empty.size() ? empty[next] : ' ';
    }
}

void putByte(std::string& line, std::size_t position, char byte) {
    reach(line, position);
    line[position - 1] = byte;
}

// The inverse of codeAt: 0 writes the no-code byte and 256 writes the byte 0.
char codeByte(int number) {
    if (number == 0)
        return noCode;
    return static_cast<char>(number == 256 ? 0 : number);
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// A missing file gets a short fixed message; any other failure carries the error's own text.
[[noreturn]] void fail(const FileError& error, const QString& path) {
    if (error.kind == FileError::Kind::NotFound)
        throw DungeonError("File not found", path, error.kind);
    throw DungeonError(error.text(), path, error.kind);
}

} // namespace

CellCodes cellCodesOf(std::string_view line) {
    return {codeAt(line, monsterCodeAt), codeAt(line, itemCodeAt),
            markAt(line, tallMarkAt, tallMark), markAt(line, wideMarkAt, wideMark)};
}

// A carriage return is refused because it would end the line when read back, 26 because it would
// end the file, and the no-code byte because it would read as no code. 256 is allowed, since it is
// stored as the byte 0.
bool canHoldCode(int number) {
    return number >= 0 && number <= 256 && number != '\r' && number != endOfFileByte &&
           number != static_cast<unsigned char>(noCode);
}

std::string withCellCodes(std::string line, const CellCodes& codes) {
    // Only a value that reads back differently is rewritten, so every other byte of the line stays
    // as it was. A mark turned off takes the empty line's byte at that place.
    const CellCodes held = cellCodesOf(line);
    if (codes.tall != held.tall)
        putByte(line, tallMarkAt, codes.tall ? tallMark : empty[tallMarkAt - 1]);
    if (codes.wide != held.wide)
        putByte(line, wideMarkAt, codes.wide ? wideMark : empty[wideMarkAt - 1]);
    if (codes.item != held.item)
        putByte(line, itemCodeAt, codeByte(codes.item));
    if (codes.monster != held.monster)
        putByte(line, monsterCodeAt, codeByte(codes.monster));
    return line;
}

CellCodes codesShowing(CellKind kind, int number, CellCodes codes) {
    // The monster is cleared for every kind, so the cell shows only what is asked for and hides
    // nothing. The tall and wide marks pass through unchanged.
    codes.monster = 0;
    switch (kind) {
    case CellKind::Empty:
        codes.item = 0;
        break;
    case CellKind::Monster:
        codes.monster = number;
        codes.item = 0;
        break;
    case CellKind::Item:
        codes.item = number;
        break;
    case CellKind::Exit:
        codes.item = exitItem;
        break;
    case CellKind::Drop:
        codes.item = dropItem;
        break;
    }
    return codes;
}

std::optional<CellCodes> codesShowing(const QString& caption, CellCodes codes) {
    const QString word = caption.toLower();
    bool isNumber = true;
    const int number = word.size() > 1 ? word.mid(1).toInt(&isNumber) : 0;
    // The words are tested before the number, since "exit" would otherwise fail as a number
    // ("xit"). Any other caption must be m or i followed by a positive number, in any letter case:
    // "M84" and "i3" pass, while "M", "M0" and "Mx" give nothing. The number's size is not limited
    // here; apply rejects one that no cell can hold.
    for (const CellKind kind : {CellKind::Empty, CellKind::Exit, CellKind::Drop})
        if (word == QLatin1String(cellKindName(kind)))
            return codesShowing(kind, 0, codes);
    if (!isNumber || number <= 0)
        return std::nullopt;
    if (word.startsWith(QLatin1Char('m')))
        return codesShowing(CellKind::Monster, number, codes);
    if (word.startsWith(QLatin1Char('i')))
        return codesShowing(CellKind::Item, number, codes);
    return std::nullopt;
}

QString cellPlaceName(int cellNumber) {
    // Cells run down each column, so cell 12 is row 2, column 2.
    return QStringLiteral("Cell %1 (row %2, column %3)")
        .arg(cellNumber)
        .arg((cellNumber - 1) % gridSide + 1)
        .arg((cellNumber - 1) / gridSide + 1);
}

QString cellChangeText(int cellNumber, const CellCodes& was, const CellCodes& now) {
    QStringList parts;
    // Each differing value adds a part such as "monster 0 → 84" or "tall off → on". A cell with no
    // difference gives an empty text.
    const auto number = [&](const char* what, int from, int to) {
        if (from != to)
            parts << QStringLiteral("%1 %2 → %3").arg(QLatin1String(what)).arg(from).arg(to);
    };
    const auto mark = [&](const char* what, bool from, bool to) {
        if (from != to)
            parts << QStringLiteral("%1 %2 → %3").arg(QLatin1String(what), onOff(from), onOff(to));
    };
    number("monster", was.monster, now.monster);
    number("item", was.item, now.item);
    mark("tall", was.tall, now.tall);
    mark("wide", was.wide, now.wide);
    if (parts.isEmpty())
        return {};
    return cellPlaceName(cellNumber) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

DungeonDocument DungeonDocument::read(const QString& folder, std::int32_t number) {
    DungeonDocument document;
    document.m_number = number;
    document.m_fileName = dungeonFileName(number);
    document.m_path = DataFolder::pathIn(folder, document.m_fileName);

    QFile file(document.m_path);
    if (const FileStatus refused = openOrdinaryFile(file))
        fail(*refused, document.m_path);
    // The fingerprint is taken from the handle just opened, and its hash from the bytes read
    // through that same handle, so both describe one reading of the file.
    document.m_print = FileFingerprint::ofOpened(document.m_path, file.handle());
    int error = 0;
    const std::optional<std::string> bytes = checkedio::readAll(file.handle(), error);
    if (!bytes)
        fail({FileError::Kind::ReadFailed, document.m_fileName,
              checkedio::reasonOf("cannot be read", error), 0, document.m_path.toStdString()},
             document.m_path);
    document.m_print.hash = QCryptographicHash::hash(
        QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())),
        FileFingerprint::hashAlgorithm);

    // A line ends at CR LF or a lone CR; the byte 26 ends the file for the game.
    const std::size_t content = std::min(bytes->find(endOfFileByte), bytes->size());
    std::size_t at = 0;
    // Only a CR ends a line, and an LF without a CR before it stays in the text. "A\r\nB\rC" gives
    // three lines, ending in CR LF, CR and nothing. Reading stops at 100 lines.
    while (document.m_linesFound < cellCount && at < content) {
        Line& line = document.m_lines[static_cast<std::size_t>(document.m_linesFound++)];
        const std::size_t cr = std::min(bytes->find('\r', at), content);
        line.text = bytes->substr(at, cr - at);
        at = cr;
        if (cr < content) {
            const bool lf = cr + 1 < content && (*bytes)[cr + 1] == '\n';
            line.end = lf ? "\r\n" : "\r";
            at += line.end.size();
        }
    }
    // Everything not taken into lines, from the byte 26 onward or past the hundredth line, becomes
    // the tail, which plannedBytes writes back unchanged.
    document.m_tail = bytes->substr(at);
    // The saved copy starts as the lines just read.
    for (int k = 1; k <= cellCount; ++k)
        document.m_saved[index(k)] = document.line(k);
    return document;
}

std::optional<DungeonError> DungeonDocument::shortness() const {
    // Reading stops at 100 lines, so only a short file fails here, with a message such as
    // "Dungeon_3.dat has 1 line; 100 were expected".
    if (m_linesFound == cellCount)
        return std::nullopt;
    return DungeonError(m_fileName + " has " + std::to_string(m_linesFound) +
                            (m_linesFound == 1 ? " line" : " lines") + "; " +
                            std::to_string(cellCount) + " were expected",
                        m_path, FileError::Kind::EndsEarly);
}

std::vector<DungeonCell> DungeonDocument::cells() const {
    std::vector<DungeonCell> all;
    all.reserve(cellCount);
    for (int k = 1; k <= cellCount; ++k)
        all.push_back(cell(k));
    return all;
}

LineTable DungeonDocument::lines() const {
    LineTable table;
    for (int k = 1; k <= cellCount; ++k)
        table[index(k)] = line(k);
    return table;
}

std::vector<int> DungeonDocument::apply(const std::vector<Edit>& edits) {
    // A short file is refused before anything is checked or changed.
    if (const std::optional<DungeonError> shortFile = shortness())
        throw *shortFile;
    Step step;
    for (const Edit& edit : edits) {
        // The step stays local until the end, so a bad code in any edit throws with the document
        // and its log unchanged.
        for (const int number : {edit.codes.monster, edit.codes.item})
            if (!canHoldCode(number))
                throw DungeonError(std::to_string(number) + " cannot be stored in a cell line",
                                   m_path, FileError::Kind::BadValue);
        // Several edits of one cell merge into one entry. A later edit starts from the text the
        // earlier one made, while before keeps the line as it was ahead of the step.
        const auto earlier = std::find(step.cells.begin(), step.cells.end(), edit.cell);
        const std::string& before =
            earlier == step.cells.end()
                ? line(edit.cell)
                : step.after[static_cast<std::size_t>(earlier - step.cells.begin())];
        std::string after = withCellCodes(before, edit.codes);
        // An edit that changes no byte is dropped. A list with no change at all leaves the log
        // alone and returns nothing.
        if (after == before)
            continue;
        if (earlier != step.cells.end()) {
            step.after[static_cast<std::size_t>(earlier - step.cells.begin())] = std::move(after);
            continue;
        }
        step.cells.push_back(edit.cell);
        step.before.push_back(before);
        step.after.push_back(std::move(after));
    }
    if (step.cells.empty())
        return {};
    // Steps that were undone are discarded before the new one is added, so redo can no longer
    // reach them. redo then applies the new step and returns the cells it changed.
    m_log.resize(m_done);
    m_log.push_back(std::move(step));
    return redo();
}

std::vector<int> DungeonDocument::put(const Step& step, bool forward) {
    // Only the line texts change; each line keeps its end. The returned numbers are the cells that
    // changed.
    for (std::size_t k = 0; k < step.cells.size(); ++k)
        m_lines[index(step.cells[k])].text = forward ? step.after[k] : step.before[k];
    return step.cells;
}

// m_done counts the steps applied from the front of the log. Undo steps back and then puts the
// before texts; redo puts the after texts and then steps forward.
std::vector<int> DungeonDocument::undo() {
    if (!canUndo())
        return {};
    return put(m_log[--m_done], false);
}

std::vector<int> DungeonDocument::redo() {
    if (!canRedo())
        return {};
    return put(m_log[m_done++], true);
}

bool DungeonDocument::isModified() const {
    // The comparison is against the saved lines, not the log, so undoing back to the saved text
    // reads as unmodified.
    for (int k = 1; k <= cellCount; ++k)
        if (line(k) != m_saved[index(k)])
            return true;
    return false;
}

std::string DungeonDocument::plannedBytes() const {
    std::string bytes;
    // Only the lines that were read are written, each followed by the end it was read with, and
    // then the tail.
    for (int k = 1; k <= m_linesFound; ++k)
        bytes += line(k) + m_lines[index(k)].end;
    return bytes + m_tail;
}

QStringList DungeonDocument::changes() const {
    QStringList texts;
    // Compares each cell's saved codes with its current ones, so only unsaved edits appear.
    for (int k = 1; k <= cellCount; ++k)
        if (const QString text = cellChangeText(k, cellCodesOf(m_saved[index(k)]), codes(k));
            !text.isEmpty())
            texts << text;
    return texts;
}

QStringList DungeonDocument::differencesTo(const DungeonDocument& other) const {
    QStringList texts;
    // Both sides use their saved lines, so unsaved edits in either document do not show.
    for (int k = 1; k <= cellCount; ++k)
        if (const QString text = cellChangeText(k, cellCodesOf(m_saved[index(k)]),
                                                cellCodesOf(other.m_saved[index(k)]));
            !text.isEmpty())
            texts << text;
    return texts;
}

bool DungeonDocument::changedOnDisk() const {
    // True when the file's fingerprint now differs from the one taken at read or after the last
    // save.
    return FileFingerprint::of(m_path) != m_print;
}

FileStatus DungeonDocument::save(Backups& backups) {
    // A short file is refused here, just as apply refuses it.
    if (const std::optional<DungeonError> shortFile = shortness())
        return FileError{shortFile->kind(), m_fileName, shortFile->what(), 0, m_path.toStdString()};
    const std::string bytes = plannedBytes();
    SaveFile file(backups);
    if (FileStatus failed = file.open(m_path))
        return failed;
    if (FileStatus failed = file.write(bytes.data(), bytes.size()))
        return failed;
    if (FileStatus failed = file.commit())
        return failed;
    // The fingerprint and saved lines are refreshed only after the commit succeeds. A failed save
    // leaves the document modified and its fingerprint as before.
    m_print = FileFingerprint::of(m_path);
    for (int k = 1; k <= cellCount; ++k)
        m_saved[index(k)] = line(k);
    return std::nullopt;
}
