#pragma once

#include <string>
#include <string_view>

// The properties that the fuzz targets hold the file layer, the cell decoding and the table
// rules to, all in memory. Each
// check runs one input through its subject and gives an empty text when every property
// held, otherwise what went wrong. The fuzz targets stop on a non-empty text; the normal
// test run replays the committed seeds and every input that once failed through the same
// checks.
namespace fuzzcheck {

// Line input, with and without the byte 26 end mark, against a plain model of the rule.
// Byte 0: bit 0 the byte 26 end mark, bit 1 read by count instead of asking atEnd, bit 2 lay
// the rest across the reader's 64 KiB buffer boundary (byte 1 shifts it), bit 3 read into
// one text the caller keeps.
std::string lineReading(std::string_view input);

// The value-input rule (readValue) against a model, and readInteger's results. Byte 0: bit 0
// the byte 26 end mark, bit 1 read the rest as 16-bit numbers that are written in the
// game's two number forms and must read back unchanged.
std::string valueInput(std::string_view input);

// leadingNumber, strictNumber, pointNumber, toInteger16 and numberText: blanks anywhere
// change nothing, every whole 16-bit number reads back from its number text, rounding goes
// to the nearest number and a half to the even one.
std::string numbers(std::string_view input);

// numberText of every number an editor can hold, and of what a height's arrow makes of it:
// the text is a sign, digits and at most one point, never an exponent, "inf" or "nan", and a
// number that fits reads back by leadingNumber as a number with the same text. Bytes 0 to 7
// are also taken as a double's bits; the whole input is read as a box's text.
std::string numberTextRoundTrip(std::string_view input);

// A record table loaded from a file's bytes and saved again gives back the loaded range's lines,
// each ended by CR LF. Bytes 0 to 5 pick the table's size and the range.
std::string recordTable(std::string_view input);

// decodeCellLine never reads past its line, and its kind, number, caption, colour and sizes
// agree with each other and with the cell-by-cell scan the game's documentation describes.
// Byte 0 picks the cell number; the rest is also read as a dungeon file.
std::string cellLine(std::string_view input);

// GameTable::check refuses exactly what a write would not keep: a cell refused is one that
// would not come back as its line (a carriage return), or a defaults value that would not
// read back as the same number once written as the window writes it; a table refused has
// such a cell, or another shape or record numbers than the table as loaded. A table taken
// is written one field a line and reads back cell for cell, and again to the same bytes.
// Byte 0 picks the table; the rest changes it (see incomingTable in TableChecks.cpp).
std::string tableCheck(std::string_view input);

// The three-way merge of small tables: every field not the same in all three versions is
// listed once in table order with its state; a merge that can keep both does so field by
// field, whichever side it is built on; fieldChanges of the base and the merge lists every
// field that differs in its place.
std::string tableMerge(std::string_view input);

} // namespace fuzzcheck
