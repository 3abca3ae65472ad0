#pragma once

#include "ImportedTable.h"

#include <QByteArray>
#include <string>
#include <vector>

// The table as a JSON array of objects keyed by the header; the record number is a number.
QByteArray toJson(const TableText& table);

// Reads what toJson writes; the keys must be the header's names.
ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header);
