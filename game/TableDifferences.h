#pragma once

#include "TableText.h"

#include <string>
#include <vector>

// One field that differs between two versions of a table: the record (its number, or the
// attribute of the defaults), the field as the window labels it, and both texts as bytes.
struct FieldChange final {
    std::string record;
    std::string field;
    std::string before;
    std::string after;
};

// The fields that differ, record by record in table order and field by field in file order.
// Both versions have the table's shape; rows past the shorter one are not compared.
std::vector<FieldChange> fieldChanges(const TableText& before, const TableText& after);
