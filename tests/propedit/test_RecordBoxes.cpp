/*
 * Checks two record helpers and a cursor: showRecord copies a record's fields, from a given first
 * field, into the boxes in order; storeRecord copies the boxes back into whichever record it is
 * given; RecordCursor keeps its current record between one and the top it was built with.
 */
#include "propedit/RecordCursor.h"
#include "propedit/TextBoxArray.h"
#include "store/RecordTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An in-memory box array, so the test can see exactly what the helpers put in or take out.
class Boxes final : public TextBoxArray {
public:
    explicit Boxes(int n) : texts(static_cast<std::size_t>(n)) {}
    int count() const override { return static_cast<int>(texts.size()); }
    std::string text(int i) const override { return texts[static_cast<std::size_t>(i)]; }
    void setText(int i, const std::string& t) override { texts[static_cast<std::size_t>(i)] = t; }
    std::vector<std::string> texts;
};

TEST(TextBoxArray, ShowAndStoreTouchOneRecordFromItsFirstField) {
    RecordTable table(3, 4);
    for (int f = 0; f <= 4; ++f)
        table.setCell(2, f, "r2f" + std::to_string(f));
    Boxes boxes(4);
    showRecord(table, 2, 1, boxes);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"r2f1", "r2f2", "r2f3", "r2f4"}));

    storeRecord(table, 2, 1, boxes);
    EXPECT_EQ(table.cell(2, 1), "r2f1");
    boxes.texts[3] = "typed";
    // The boxes still hold record 2, yet storing them into record 3 writes fields 1 to 4 of record
    // 3 only, leaving field 0 and record 2 as they were.
    storeRecord(table, 3, 1, boxes);
    EXPECT_EQ(table.cell(3, 1), "r2f1");
    EXPECT_EQ(table.cell(3, 4), "typed");
    EXPECT_EQ(table.cell(3, 0), "");
    EXPECT_EQ(table.cell(2, 4), "r2f4");
}

TEST(RecordCursor, StaysBetweenOneAndItsTop) {
    RecordCursor cursor(13);
    cursor.previous();
    EXPECT_EQ(cursor.current(), 1);
    for (int i = 0; i < 20; ++i)
        cursor.next();
    EXPECT_EQ(cursor.current(), 13);
    const struct {
        long long to;
        int current;
    } moves[] = {{0, 1}, {-5, 1}, {7, 7}, {14, 13}, {1LL << 40, 13}, {-(1LL << 40), 1}};
    for (const auto& m : moves) {
        cursor.moveTo(m.to);
        EXPECT_EQ(cursor.current(), m.current) << m.to;
    }
    cursor.moveTo(9);
    cursor.reset();
    EXPECT_EQ(cursor.current(), 1);
}

} // namespace
