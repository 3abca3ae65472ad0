#pragma once

#include <QString>
#include <functional>
#include <string_view>

// True when the file at the path holds exactly the lines `eachLine` hands on, each ended by
// CR LF, and nothing after them. The file is read a piece at a time, so a big one is not held
// a second time beside the lines; a file of another size is not read at all.
bool fileHoldsExactly(
    const QString& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& eachLine);
