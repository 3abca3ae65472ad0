#pragma once

#include "DungeonCell.h"
#include "store/FileError.h"
#include "store/FileFingerprint.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class Backups;

// Entry k - 1 holds line k of a dungeon file, without its line end.
using LineTable = std::array<std::string, cellCount>;

// A dungeon file that could not be read, or an edit it cannot take. what() is the
// description the operator sees, without the closing full stop: "File not found"; path() is
// the file's full path; kind() tells the failures apart.
class DungeonError final : public std::runtime_error {
public:
    DungeonError(const std::string& description, QString path, FileError::Kind kind)
        : std::runtime_error(description), m_path(std::move(path)), m_kind(kind) {}

    const QString& path() const { return m_path; }
    FileError::Kind kind() const { return m_kind; }

private:
    QString m_path;
    FileError::Kind m_kind;
};

// What a cell line holds at the game's code positions: the monster and the item (0 for none,
// else 1 to 256) and the two stretch marks. A cell's look comes from these alone.
struct CellCodes final {
    int monster = 0;
    int item = 0;
    bool tall = false;
    bool wide = false;

    bool operator==(const CellCodes&) const = default;
};

// The codes as the decoding reads them from a line.
CellCodes cellCodesOf(std::string_view line);

// True for the numbers a code position can hold: 0 (none) and 1 to 256, less 13 and 26, which
// end the line and the file for the game, and 120, the "x" that means no code.
bool canHoldCode(int number);

// The line with the codes written at their positions where they differ from what the line
// holds; every other byte stays. A line too short to reach a position gets the bytes of an
// empty cell line, "R..|x00x", up to it. The numbers must be ones canHoldCode takes.
std::string withCellCodes(std::string line, const CellCodes& codes);

// The codes that make a cell show `kind`: the monster or the item `number`, an exit (the item
// 1), a drop (the item 2) or nothing, the stretch marks staying as `codes` has them. A monster
// would outweigh an item, an exit or a drop, so it goes.
CellCodes codesShowing(CellKind kind, int number, CellCodes codes);
// The same from a cell's caption as the grid shows it, whatever the case of its letters:
// "M84", "I3", "Exit", "Drop" or "empty"; nothing for a text that is none of these.
std::optional<CellCodes> codesShowing(const QString& caption, CellCodes codes);

// "Cell 37 (row 7, column 4)".
QString cellPlaceName(int cellNumber);
// "Cell 37 (row 7, column 4): monster 84 → 12, tall off → on"; empty when nothing differs.
QString cellChangeText(int cellNumber, const CellCodes& was, const CellCodes& now);

// One dungeon file read once: its first 100 lines with their exact line ends, the bytes past
// the 100th line, and its fingerprint. It decodes the cells, keeps the log of edits that undo,
// redo and the unsaved mark read, plans the bytes of a save (only the code positions of edited
// lines change) and saves through the safe save. The window and kelvarn-data both use it.
class DungeonDocument final {
public:
    // One cell set to new codes.
    struct Edit final {
        int cell = 0;
        CellCodes codes;
    };

    // Reads the dungeon's file, found in the folder whatever the case of its letters. Throws
    // DungeonError when it cannot be opened or read. A file with fewer than 100 lines reads as
    // if the missing lines were empty; shortness() then says so, and it cannot be edited.
    static DungeonDocument read(const QString& folder, std::int32_t number);

    std::int32_t number() const { return m_number; }
    const QString& path() const { return m_path; }
    const std::string& fileName() const { return m_fileName; }
    int linesFound() const { return m_linesFound; }
    // "Dungeon_3.dat has 40 lines; 100 were expected" for a short file, else nothing.
    std::optional<DungeonError> shortness() const;

    // Cell k's line (k from 1) as it is now, without its line end.
    const std::string& line(int k) const { return m_lines[index(k)].text; }
    LineTable lines() const;
    DungeonCell cell(int k) const { return decodeCellLine(line(k), k); }
    // Every cell, cell k at index k - 1.
    std::vector<DungeonCell> cells() const;
    CellCodes codes(int k) const { return cellCodesOf(line(k)); }

    // Sets the cells as one step of the edit log and gives the cells whose line changed; an
    // edit that changes no line adds no step. Throws DungeonError (BadValue) for a number no
    // code can hold and (EndsEarly) for a short file; nothing changes then.
    std::vector<int> apply(const std::vector<Edit>& edits);
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_log.size(); }
    // Takes back the last step, or does again the last one taken back; gives the cells.
    std::vector<int> undo();
    std::vector<int> redo();
    // True while the lines differ from what the file held when read or last saved.
    bool isModified() const;

    // The bytes a save writes: the file as read with the edited lines in place.
    std::string plannedBytes() const;
    // The edited cells, each as cellChangeText tells it from the file as read.
    QStringList changes() const;
    // The cells whose codes differ between the file as this document read (or last saved) it
    // and as the other read it, told from this one to the other.
    QStringList differencesTo(const DungeonDocument& other) const;

    // True when the file on disk is no longer the one read or last saved.
    bool changedOnDisk() const;
    // Writes the planned bytes through the safe save, the old ones going to the backups.
    FileStatus save(Backups& backups);

private:
    struct Line final {
        std::string text;
        std::string end; // "\r\n", "\r" or none, as read
    };
    struct Step final {
        std::vector<int> cells;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };

    static std::size_t index(int k) { return static_cast<std::size_t>(k - 1); }
    std::vector<int> put(const Step& step, bool forward);

    std::int32_t m_number = 0;
    QString m_path;
    std::string m_fileName;
    int m_linesFound = 0;
    std::array<Line, cellCount> m_lines{};
    std::array<std::string, cellCount> m_saved{}; // the texts as read or last saved
    std::string m_tail; // the bytes past the 100th line, byte 26 and what follows included
    FileFingerprint m_print;
    std::vector<Step> m_log;
    std::size_t m_done = 0; // the steps of the log in effect
};
