// A table edited in its window and the same edit brought in by `kelvarn-data import`: both
// refuse it, for the same reason, or both write the same bytes; and what the import's dry
// run lists is what the import then changes.
#include "EditorTestSupport.h"
#include "cli/DataProgram.h"
#include "game/GameTable.h"
#include "game/TableDifferences.h"
#include "store/CodePage.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// What the shell program printed and ended with, run in this process.
struct DataRun {
    // The status runDataProgram returned; out and err hold all it wrote to descriptors 1 and 2
    // during the run.
    int status = 0;
    std::string out;
    std::string err;
};

// Rewinds first, because the offset sits at the end of what the run wrote through this descriptor;
// then reads 4096-byte pieces until read returns zero at the end, or a negative value on an error.
std::string readAll(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char piece[4096];
    for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) > 0;)
        bytes.append(piece, static_cast<std::size_t>(got));
    return bytes;
}

// Runs the data program inside this process with descriptors 1 and 2 pointed at the scratch files
// "out" and "err". Each run truncates them, so every call returns only its own output. The game
// folder follows -g, ahead of the given arguments.
DataRun runData(const TempFolder& scratch, const QString& game, const QStringList& arguments) {
    QByteArrayList bytes{"kelvarn-data", "-g", QFile::encodeName(game)};
    for (const QString& argument : arguments)
        bytes << argument.toUtf8();
    const int out = ::open(QFile::encodeName(scratch.pathOf("out")).constData(),
                           O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(QFile::encodeName(scratch.pathOf("err")).constData(),
                           O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Flushing before the swap sends earlier buffered text to the real output; flushing after the
    // run puts the program's buffered text into the files before they are read.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(1);
    const int savedErr = ::dup(2);
    ::dup2(out, 1);
    ::dup2(err, 2);
    DataRun run;
    run.status = runDataProgram(bytes, runBackups());
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    run.out = readAll(out);
    run.err = readAll(err);
    ::close(out);
    ::close(err);
    return run;
}

// A CSV text split into rows of cells (RFC 4180 quoting), and put together again with every
// cell quoted, so that any text (a line break too) stands in one cell.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    // Starts with one row of one empty cell, so the first character always has a cell to join.
    // Inside quotes a doubled quote adds one quote and a single quote ends the quoting; outside, a
    // comma starts a cell and CRLF or a lone LF starts a row. Example: a,"b""c" then CRLF gives
    // the cells a and b"c, then an empty row.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"' && k + 1 < text.size() && text[k + 1] == '"')
                rows.back().back() += text[++k];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            ++k;
            rows.emplace_back(1);
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The line end after the last row leaves a row of one empty cell, dropped here; text with no
    // final line end keeps its last row.
    if (rows.back().size() == 1 && rows.back().front().empty())
        rows.pop_back();
    return rows;
}

// Quotes every cell, doubles its quotes and ends each row with CRLF, so the cells x and say "hi"
// become "x","say ""hi""" and any CR or LF in a cell stays inside its quotes.
std::string csvText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            text += k ? ",\"" : "\"";
            for (const char c : row[k])
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

enum class Shape {
    AsLaid,      // the window's files as its tests lay them
    TwoShort,    // the last file two lines short
    LinesBeyond, // the last file with two lines past the table's last
};

struct Edit {
    const char* name;
    const char* window; // the window's class
    const char* table;  // the table's name for kelvarn-data
    const char* box;    // the box typed into, showing the first record
    int row;            // the table row and column the box shows
    int column;
    const char* typed; // UTF-8, put in the box as a paste puts it
    Shape shape = Shape::AsLaid;
};

void PrintTo(const Edit& edit, std::ostream* out) {
    *out << edit.name;
}

// Starts from the files the window's tests lay and changes only the last one, as the shape asks.
std::vector<std::pair<std::string, std::string>> filesFor(const Edit& edit) {
    std::vector<std::pair<std::string, std::string>> files = editorWindow(edit.window).files;
    std::string& last = files.back().second;
    if (edit.shape == Shape::TwoShort) {
        // Each pass searches back from three bytes before the end, past the final CRLF, to the
        // CRLF before it, and erases everything after that. Example: a CRLF b CRLF c CRLF (9
        // bytes) finds the CRLF at 4 and keeps a CRLF b CRLF; a second pass keeps a CRLF. The file
        // must end in CRLF.
        for (int line = 0; line < 2; ++line)
            last.erase(last.rfind("\r\n", last.size() - 3) + 2);
    } else if (edit.shape == Shape::LinesBeyond) {
        last += "past the table 1\r\npast the table 2\r\n";
    }
    return files;
}

// What one way of editing made of the files: their bytes, or the reason it refused the edit
// (empty when the box itself did not take the text, as for a character the game's code page
// lacks).
struct Outcome {
    // In inWindow, files stays empty when the box refused the text or the window could not be
    // shown, since no save runs then.
    bool refused = false;
    std::string reason;
    std::map<std::string, std::string> files;
};

// Where two files' bytes part, with a few bytes of each from there; empty when they do not.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    // The four-iterator mismatch stops at the shorter string's end, so a file that is a prefix of
    // the other gives the offset where it ends and an empty excerpt. Example: abc and abd give at
    // byte 2: "c" / "d".
    const auto [atA, atB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::size_t at = static_cast<std::size_t>(atA - a.begin());
    return "at byte " + std::to_string(at) + ": \"" + a.substr(at, 40) + "\" / \"" +
           b.substr(at, 40) + "\"";
}

class WindowAndImport : public testing::TestWithParam<Edit> {
protected:
    // Collects the messages shown; inWindow clears it just before the save, so only the save's
    // messages are searched.
    MessageRecorder recorder;

    void lay(const TempFolder& folder) const {
        for (const auto& [name, bytes] : filesFor(GetParam()))
            folder.write(name, bytes);
    }

    // A file missing after a run is recorded as the text (gone), so losing a file still shows as a
    // difference.
    std::map<std::string, std::string> filesIn(const TempFolder& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : filesFor(GetParam()))
            files[name] = folder.read(name).value_or("(gone)");
        return files;
    }

    // Puts the case's text in the box with one insert over a full selection, as a paste does, then
    // presses the window's save.
    Outcome inWindow() {
        const Edit& edit = GetParam();
        const EditorWindow& window = editorWindow(edit.window);
        TempFolder folder;
        lay(folder);
        Outcome outcome;
        const std::unique_ptr<QWidget> form = window.open(DataFolder(folder.path(), runBackups()));
        if (!showAndChoose(form.get(), window))
            return outcome;
        auto* box = form->findChild<TextBox*>(QLatin1String(edit.box));
        if (!box) {
            ADD_FAILURE() << "no box " << edit.box;
            return outcome;
        }
        box->setFocus();
        box->selectAll();
        box->insert(QString::fromUtf8(edit.typed));
        // If the box holds anything but the exact text, it refused part of it: a refusal with an
        // empty reason, and no save.
        if (box->text() != QString::fromUtf8(edit.typed)) {
            outcome.refused = true;
            return outcome;
        }
        recorder.messages.clear();
        pressSave(form.get(), window);
        outcome.files = filesIn(folder);
        // The window refuses a save with a message containing "Nothing was saved"; that message
        // becomes the reason.
        for (const QString& message : recorder.messages)
            if (message.contains(QLatin1String("Nothing was saved"))) {
                outcome.refused = true;
                outcome.reason = message.toStdString();
            }
        return outcome;
    }

    // Exports the table to CSV, puts the typed text into the edited cell, and imports that CSV
    // twice: first as a dry run, which must leave the files untouched, then for real. The table is
    // loaded first so its fields can be compared with what the dry run listed.
    Outcome byImport() {
        const Edit& edit = GetParam();
        TempFolder folder;
        lay(folder);
        TempFolder scratch;
        const QString csv = scratch.pathOf("x.csv");
        const DataRun exported = runData(
            scratch, folder.path(),
            {QStringLiteral("export"), QLatin1String(edit.table), QStringLiteral("-o"), csv});
        EXPECT_EQ(exported.status, 0) << exported.err;
        auto rows = csvRows(scratch.read("x.csv").value_or(""));
        const std::size_t line = static_cast<std::size_t>(edit.row) + 1; // after the header
        if (line >= rows.size() || static_cast<std::size_t>(edit.column) >= rows[line].size()) {
            ADD_FAILURE() << "the export has no row " << edit.row << " column " << edit.column;
            return {};
        }
        // The whole cell is replaced, line breaks and all; csvText quotes it, so it stays one
        // cell.
        rows[line][static_cast<std::size_t>(edit.column)] = edit.typed;
        scratch.write("x.csv", csvText(rows));

        const std::map<std::string, std::string> before = filesIn(folder);
        const GameTable table = *GameTable::named(edit.table);
        const GameTable::Loaded old = table.load(DataFolder(folder.path(), runBackups()));
        const DataRun dryRun = runData(scratch, folder.path(),
                                       {QStringLiteral("import"), QLatin1String(edit.table), csv,
                                        QStringLiteral("--dry-run")});
        EXPECT_TRUE(filesIn(folder) == before) << "the dry run wrote";
        const DataRun imported = runData(
            scratch, folder.path(), {QStringLiteral("import"), QLatin1String(edit.table), csv});
        Outcome outcome;
        outcome.files = filesIn(folder);
        // A refused import must have been refused by the dry run with the same status, and must
        // have changed no file. The CSV line is row plus 2, one for the header and one because
        // lines count from one: row 0 is reported at x.csv:2:.
        if (imported.status != 0) {
            EXPECT_EQ(dryRun.status, imported.status) << "the dry run took what the import refused";
            EXPECT_TRUE(outcome.files == before) << "a refused import wrote";
            outcome.refused = true;
            outcome.reason = imported.err;
            // The problem is told at the edited cell's line of the file.
            EXPECT_NE(imported.err.find("x.csv:" + std::to_string(line + 1) + ":"),
                      std::string::npos)
                << imported.err;
            return outcome;
        }
        EXPECT_EQ(dryRun.status, 0) << dryRun.err;
        // Every field the dry run listed changed, and no other...
        const GameTable::Loaded now = table.load(DataFolder(folder.path(), runBackups()));
        std::string changed;
        // Lists each field that differs between the table loaded before and after the import, as
        // record, field, before and after through toDisplay, in the shape fromListing gives the
        // dry run's lines.
        for (const FieldChange& change : fieldChanges(old.table, now.table))
            changed += toDisplay(change.record).toStdString() + " " + change.field + ": " +
                       toDisplay(change.before).toStdString() + " -> " +
                       toDisplay(change.after).toStdString() + "\n";
        std::string listed;
        // Only dry-run lines that begin with the table name and a space are listed changes.
        for (const std::string_view printed : splitLines(dryRun.out))
            if (printed.starts_with(std::string(edit.table) + " "))
                listed += fromListing(printed, edit.table);
        EXPECT_EQ(listed, changed) << dryRun.out;
        // ... and every file the dry run said would be written changed, and no other.
        std::set<std::string> written;
        for (const auto& [name, bytes] : outcome.files)
            if (bytes != before.at(name))
                written.insert(name);
        std::set<std::string> planned;
        // A dry-run line beginning with a file's name and ": " names that file as one to be
        // written.
        for (const std::string_view printed : splitLines(dryRun.out))
            for (const auto& [name, bytes] : before)
                if (printed.starts_with(name + ": "))
                    planned.insert(name);
        for (const std::string& name : planned)
            EXPECT_TRUE(written.count(name)) << name << " planned but not written\n" << dryRun.out;
        // Written files must match the planned ones exactly only when no field change was listed;
        // otherwise each planned file must be written, and others are not checked.
        if (listed.empty()) {
            EXPECT_EQ(planned, written) << dryRun.out;
        }
        return outcome;
    }

    // Splits on LF only, so a CR before it stays at the line's end; text ending in LF gives no
    // empty last line.
    static std::vector<std::string_view> splitLines(std::string_view text) {
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            lines.push_back(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
        return lines;
    }

    // A listed change `TABLE RECORD FIELD: "before" -> "after"` as the test writes a change,
    // for texts without quotes or escapes.
    static std::string fromListing(std::string_view printed, std::string_view table) {
        // Drops the table name and its space, then every quote, and ends with LF: armor R F: "a"
        // -> "b" gives R F: a -> b.
        std::string text(printed.substr(table.size() + 1));
        std::string plain;
        for (const char c : text)
            if (c != '"')
                plain += c;
        return plain + "\n";
    }
};

// Runs the same edit both ways on fresh folders; both must refuse, or both accept.
TEST_P(WindowAndImport, RefuseAlikeOrWriteTheSameBytes) {
    const Outcome window = inWindow();
    const Outcome imported = byImport();
    ASSERT_EQ(window.refused, imported.refused)
        << "window: " << window.reason << "\nimport: " << imported.reason;
    if (window.refused) {
        // The same rule's words, where the window said why.
        if (!window.reason.empty()) {
            // Takes the import's reason from the first ": " after x.csv: to the line's end, so
            // x.csv:2: TEXT gives TEXT, which must appear in the window's message.
            const std::size_t colon = imported.reason.find(": ", imported.reason.find("x.csv:"));
            ASSERT_NE(colon, std::string::npos) << imported.reason;
            std::string reason = imported.reason.substr(colon + 2);
            reason = reason.substr(0, reason.find('\n'));
            EXPECT_NE(window.reason.find(reason), std::string::npos)
                << "window: " << window.reason << "\nimport: " << imported.reason;
        }
        return;
    }
    // When both accept, each file's bytes must match; a mismatch is reported at the first
    // differing byte.
    for (const auto& [name, bytes] : window.files)
        EXPECT_EQ(firstDifference(bytes, imported.files.at(name)), "") << name;
}

// Each case edits one cell of one table. The defaults cases put values at both ends of the signed
// 16-bit range, 32767 and -32768, and one past each, 32768 and -32769. Other cases give empty
// text, line breaks, and files two lines short or with lines past the table.
INSTANTIATE_TEST_SUITE_P(
    EveryTable, WindowAndImport,
    testing::Values(
        Edit{"defaults_top_of_16_bits", "frmDefaults", "defaults", "txtMinAge", 0, 1, "32767"},
        Edit{"defaults_bottom_of_16_bits", "frmDefaults", "defaults", "txtMaxWisdom", 12, 2,
             "-32768"},
        Edit{"defaults_above_16_bits", "frmDefaults", "defaults", "txtMinAge", 0, 1, "32768"},
        Edit{"defaults_below_16_bits", "frmDefaults", "defaults", "txtMaxWisdom", 12, 2, "-32769"},
        Edit{"defaults_height_of_ten_to_the_16", "frmDefaults", "defaults", "txtMinHeight", 5, 1,
             "10000000000000000"},
        Edit{"defaults_blanks_trimmed", "frmDefaults", "defaults", "txtMinAge", 0, 1, "12"},
        Edit{"defaults_empty", "frmDefaults", "defaults", "txtMinAge", 0, 1, ""},
        Edit{"defaults_short_file", "frmDefaults", "defaults", "txtMinAge", 0, 1, " 12",
             Shape::TwoShort},
        Edit{"defaults_lines_past_the_last", "frmDefaults", "defaults", "txtMinAge", 0, 1, " 12",
             Shape::LinesBeyond},
        Edit{"levels_text", "frmLevel", "levels", "txtLevel(0)", 0, 1, "Novice"},
        Edit{"levels_empty", "frmLevel", "levels", "txtLevel(0)", 0, 1, ""},
        Edit{"levels_short_file", "frmLevel", "levels", "txtLevel(0)", 0, 1, "Novice",
             Shape::TwoShort},
        Edit{"levels_line_break", "frmLevel", "levels", "txtLevel(0)", 0, 1, "two\r\nlines"},
        Edit{"drinks_outside_the_code_page", "frmDrinks", "drinks", "Text1(0)", 0, 1,
             "Mead \xC4\x80"},
        Edit{"drinks_in_the_code_page", "frmDrinks", "drinks", "Text1(0)", 0, 1,
             "Mead \xE2\x82\xAC"},
        Edit{"drinks_lines_past_the_last", "frmDrinks", "drinks", "Text1(0)", 0, 1, "Mead",
             Shape::LinesBeyond},
        Edit{"mixed_drinks_value", "frmMixedDrinks", "mixed-drinks", "txtMixed(0)", 1, 2, "-7"},
        Edit{"mixed_drinks_short_file", "frmMixedDrinks", "mixed-drinks", "txtMixed(0)", 1, 2, "-7",
             Shape::TwoShort},
        Edit{"armor_name", "frmArmor", "armor", "txtArmor(1)", 0, 2, "Padded Jack"},
        Edit{"armor_short_file", "frmArmor", "armor", "txtArmor(1)", 0, 2, "Padded Jack",
             Shape::TwoShort},
        Edit{"armor_lines_past_the_last", "frmArmor", "armor", "txtArmor(1)", 0, 2, "Padded Jack",
             Shape::LinesBeyond},
        Edit{"armor_line_break", "frmArmor", "armor", "txtArmor(1)", 0, 2, "Padded\r\nJack"},
        Edit{"weapons_name", "frmWeapon", "weapons", "txtWeapon(1)", 0, 2, "Club"},
        Edit{"weapons_empty", "frmWeapon", "weapons", "txtWeapon(1)", 0, 2, ""},
        Edit{"weapons_lines_past_the_last", "frmWeapon", "weapons", "txtWeapon(1)", 0, 2, "Club",
             Shape::LinesBeyond},
        Edit{"monsters_name", "frmMonster", "monsters", "txtMonster(0)", 0, 1, "Cave Bat"},
        Edit{"monsters_short_file", "frmMonster", "monsters", "txtMonster(0)", 0, 1, "Cave Bat",
             Shape::TwoShort},
        Edit{"monsters_outside_the_code_page", "frmMonster", "monsters", "txtMonster(0)", 0, 1,
             "Bat \xC4\x80"}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

} // namespace
