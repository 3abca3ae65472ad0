#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The edits made to a document's fields since its files were read or written, in the order
// they were made, each a field's value before and after. The unsaved mark asks it whether any
// field now differs from what was read; the change question takes a changed field's value as
// read from it; undo can walk it back.
class EditLog final {
public:
    struct Edit final {
        int record = 0;
        int field = 0;
        std::string before;
        std::string after;

        bool operator==(const Edit&) const = default;
    };

    // A value set to what it already was is no edit and is not kept.
    void record(int record, int field, std::string_view before, std::string_view after);

    const std::vector<Edit>& edits() const { return m_edits; }
    // Some field differs from its value as read: edits typed back to what was read cancel out.
    bool hasChanges() const { return m_fieldsChanged > 0; }
    // The field's value as read, when it was edited since; nullptr for a field never edited,
    // which still holds its value as read.
    const std::string* valueAsRead(int record, int field) const;

    // The files now hold the document's values.
    void clear();

private:
    struct FieldEdits final {
        std::size_t first = 0; // indices into m_edits
        std::size_t last = 0;
    };
    bool changed(const FieldEdits& field) const;

    std::vector<Edit> m_edits;
    std::map<std::pair<int, int>, FieldEdits> m_fields;
    std::size_t m_fieldsChanged = 0;
};
