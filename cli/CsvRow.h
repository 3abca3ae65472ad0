#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Reads one CSV row of the text from `at`: `cell(start, text)` for each cell, its text
// without its quotes, and `problem(offset, message)` for what does not fit. Gives where the
// next row starts and sets `rowEnd` to where this one's line end is, or gives nothing when a
// quoted field does not close (reading cannot go on then).
template <class Cell, class Problem>
std::optional<std::size_t> readCsvRow(std::string_view text, std::size_t at, char separator,
                                      std::string& field, Cell&& cell, Problem&& problem,
                                      std::size_t& rowEnd) {
    const std::size_t size = text.size();
    auto lineEndAt = [&](std::size_t k) {
        return text[k] == '\n' || (text[k] == '\r' && k + 1 < size && text[k + 1] == '\n');
    };
    for (;;) {
        const std::size_t cellStart = at;
        if (at < size && text[at] == '"') {
            ++at;
            field.clear();
            bool closed = false;
            while (at < size) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos) {
                    at = size;
                    break;
                }
                field.append(text.substr(at, quote - at));
                if (quote + 1 < size && text[quote + 1] == '"') {
                    field += '"';
                    at = quote + 2;
                    continue;
                }
                at = quote + 1;
                closed = true;
                break;
            }
            if (!closed) {
                problem(cellStart, QStringLiteral("the quoted field has no closing quote"));
                return std::nullopt;
            }
            if (at < size && text[at] != separator && !lineEndAt(at)) {
                problem(at, QStringLiteral("a quoted field goes on after its closing quote"));
                while (at < size && text[at] != '\n' && text[at] != separator)
                    ++at;
            }
            cell(cellStart, std::string_view(field));
        } else {
            while (at < size && text[at] != separator && !lineEndAt(at)) {
                if (text[at] == '"')
                    problem(at, QStringLiteral("a double quote in a field that does not start "
                                               "with one"));
                ++at;
            }
            cell(cellStart, text.substr(cellStart, at - cellStart));
        }
        if (at < size && text[at] == separator) {
            ++at;
            continue;
        }
        rowEnd = at;
        if (at < size && text[at] == '\r')
            ++at;
        if (at < size && text[at] == '\n')
            ++at;
        return at;
    }
}
