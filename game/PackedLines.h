#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lines kept end to end in one buffer: a million short lines cost their bytes and one
// offset each, not a string object each.
class PackedLines final {
public:
    // Room for this many bytes of lines, so that a big file's lines are copied once.
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    void append(std::string_view line);
    std::size_t size() const { return m_ends.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};
