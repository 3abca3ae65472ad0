/*
 * Hashes bytes with BLAKE2b-256, either a buffer already in memory or an open file read piece by
 * piece through checkedio::readAt; the same bytes give the same digest either way.
 */
#include "ContentHash.h"

#include "CheckedIo.h"

#include <QCryptographicHash>
#include <string>

QByteArray contentHash(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Blake2b_256);
}

std::optional<QByteArray> contentHashOf(int fd, int& error) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // A 256 KiB buffer bounds the memory used, whatever the file's size.
    std::string piece(256 * 1024, '\0');
    for (off_t at = 0;;) {
        const ssize_t got = checkedio::readAt(fd, piece.data(), piece.size(), at, error);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return hash.result();
        hash.addData(QByteArrayView(piece.data(), got));
        at += got;
    }
}
