#pragma once

#include <QString>
#include <string>

struct FieldChange;

// A text of the game for one line of output: in double quotes, decoded from the code page;
// a control byte or a byte the code page leaves unassigned is shown as \xNN, so the line
// stays one line and every byte can be seen.
QString quotedBytes(const std::string& bytes);

// "armor 3 Cost: "120" -> "95"".
QString describeChange(const std::string& table, const FieldChange& change);
