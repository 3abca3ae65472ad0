#pragma once

#include <QByteArray>
#include <optional>
#include <string_view>

// The BLAKE2b-256 of a file's bytes, the one hash the saves, their backups, the note of a
// cut-off save and the backups' list of hashes all compare.
QByteArray contentHash(std::string_view bytes);
// The same of the open file's bytes, read from its start a piece at a time; nothing, with the
// error number set, when they cannot be read.
std::optional<QByteArray> contentHashOf(int fd, int& error);
