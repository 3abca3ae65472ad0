/*
 * Appends the bytes of each line to one buffer and records where each line ends.
 */
#include "PackedLines.h"

void PackedLines::append(std::string_view line) {
    m_bytes += line;
    m_ends.push_back(m_bytes.size());
}

std::string_view PackedLines::operator[](std::size_t index) const {
    // Line k runs from the end of line k − 1 (0 for the first line) to its own end. The index must
    // be below size().
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
}
