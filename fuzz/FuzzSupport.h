#pragma once

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

// What every fuzz check uses: failure messages that show bytes, and the first failure.
namespace fuzzcheck {

// A text with its unprintable bytes escaped, for failure messages.
inline std::string shown(std::string_view bytes) {
    std::ostringstream out;
    out << '"';
    for (const char c : bytes.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && c != '"' && c != '\\')
            out << c;
        else
            out << "\\x"
                << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
    }
    out << (bytes.size() > 200 ? "\"..." : "\"");
    return out.str();
}

// Collects the first failure of a check.
class Failures final {
public:
    bool expect(bool holds, const std::string& what) {
        if (!holds && m_first.empty())
            m_first = what;
        return holds;
    }
    // The same with a message made only when the property fails, for checks that run once
    // a line or a cell: failing is rare, and making every message would cost the most.
    template <std::invocable Message> bool expect(bool holds, Message&& what) {
        if (!holds && m_first.empty())
            m_first = std::forward<Message>(what)();
        return holds;
    }
    bool failed() const { return !m_first.empty(); }
    std::string take() { return std::move(m_first); }

private:
    std::string m_first;
};

} // namespace fuzzcheck
