#pragma once

#include "GameTable.h"

#include <string>
#include <vector>

// The fields that differ, record by record in table order and field by field in file order.
// Both versions have the table's shape; rows past the shorter one are not compared.
std::vector<FieldChange> fieldChanges(const TableText& before, const TableText& after);
