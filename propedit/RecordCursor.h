#pragma once

// The record an editor shows: 1 after a load, moved between 1 and a top without wrapping.
class RecordCursor final {
public:
    explicit RecordCursor(int top) : m_top(top) {}

    int current() const { return m_current; }
    int top() const { return m_top; }
    void reset() { m_current = 1; }
    void next() { moveTo(m_current + 1); }
    void previous() { moveTo(m_current - 1); }
    void moveTo(long long record) {
        m_current = record < 1 ? 1 : record > m_top ? m_top : static_cast<int>(record);
    }

private:
    int m_top;
    int m_current = 1;
};
