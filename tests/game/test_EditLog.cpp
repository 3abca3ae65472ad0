#include "game/EditLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Step {
    int record;
    int field;
    const char* before;
    const char* after;
};

EditLog logOf(const std::vector<Step>& steps) {
    EditLog log;
    for (const Step& step : steps)
        log.record(step.record, step.field, step.before, step.after);
    return log;
}

// Whether the document differs from its files after a run of edits, the unsaved mark's
// question: edits typed back to what was read cancel out, field by field.
TEST(EditLog, ChangesOnlyWhereAFieldEndsAwayFromItsValueAsRead) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool changed;
    };
    const Case cases[] = {
        {"nothing edited", {}, false},
        {"one edit", {{1, 2, " 90", " 95"}}, true},
        {"typed back", {{1, 2, " 90", " 9"}, {1, 2, " 9", " 90"}}, false},
        {"typed back over three steps",
         {{1, 2, " 90", " 9"}, {1, 2, " 9", " 95"}, {1, 2, " 95", " 90"}},
         false},
        {"set to what it was", {{1, 2, " 90", " 90"}}, false},
        {"one field back, another still changed",
         {{1, 2, " 90", " 9"}, {2, 2, "Mail", "Chain Mail"}, {1, 2, " 9", " 90"}},
         true},
        {"the same field of another record is another field",
         {{1, 2, " 90", " 95"}, {2, 2, " 95", " 90"}},
         true},
        {"changed back and changed again",
         {{1, 2, " 90", " 9"}, {1, 2, " 9", " 90"}, {1, 2, " 90", " 91"}},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logOf(c.steps).hasChanges(), c.changed) << c.name;
}

// Undo walks the edits back in order, so every edit is kept as it was made, typed-back ones
// too; only a value set to itself is none.
TEST(EditLog, KeepsEveryEditInOrder) {
    const EditLog log = logOf({{3, 1, "Orc", "Or"},
                               {3, 1, "Or", "Orc"},
                               {3, 2, " 5", " 5"},
                               {1, 4, "", "Claws"},
                               {3, 1, "Orc", "Big Orc"}});
    const std::vector<EditLog::Edit> expected{
        {3, 1, "Orc", "Or"}, {3, 1, "Or", "Orc"}, {1, 4, "", "Claws"}, {3, 1, "Orc", "Big Orc"}};
    EXPECT_EQ(log.edits(), expected);
}

// The change question's base: a field's value as read is the first edit's old value, however
// often it was edited since; a field never edited has none here.
TEST(EditLog, GivesAFieldsValueAsReadFromItsFirstEdit) {
    EditLog log = logOf({{2, 3, " 40", " 4"}, {2, 3, " 4", " 45"}, {5, 1, "Imp", ""}});
    ASSERT_NE(log.valueAsRead(2, 3), nullptr);
    EXPECT_EQ(*log.valueAsRead(2, 3), " 40");
    ASSERT_NE(log.valueAsRead(5, 1), nullptr);
    EXPECT_EQ(*log.valueAsRead(5, 1), "Imp");
    EXPECT_EQ(log.valueAsRead(3, 2), nullptr);
    EXPECT_EQ(log.valueAsRead(2, 1), nullptr);

    log.clear();
    EXPECT_FALSE(log.hasChanges());
    EXPECT_TRUE(log.edits().empty());
    EXPECT_EQ(log.valueAsRead(2, 3), nullptr);
    // After a save the values written are the ones read: a later edit starts from them.
    log.record(2, 3, " 45", " 50");
    EXPECT_EQ(*log.valueAsRead(2, 3), " 45");
    EXPECT_TRUE(log.hasChanges());
}

} // namespace
