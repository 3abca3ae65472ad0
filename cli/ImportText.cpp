#include "ImportText.h"

#include "store/CodePage.h"

#include <QStringDecoder>
#include <algorithm>

qsizetype firstBadUtf8(QByteArrayView bytes) {
    // Pieces cut before a character's first byte decode alone as they would in the whole;
    // each is let go once decoded, so a line of gigabytes costs no more than a short one.
    const qsizetype pieceSize = qsizetype{1} << 16;
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype start = 0;
    for (;;) {
        if (start >= bytes.size())
            return -1;
        qsizetype end = std::min(start + pieceSize, bytes.size());
        for (int back = 0; back < 3 && end < bytes.size() && end > start + 1 &&
                           (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        const QString decoded = whole.decode(bytes.sliced(start, end - start));
        if (whole.hasError())
            break;
        start = end;
    }
    // In the piece that fails, byte by byte: a decoder that keeps what a cut character has
    // so far fails first at the byte that cannot follow.
    // Only a character cut off by the text's end fails nowhere; it is told at its line.
    qsizetype lineStart = start == 0 ? 0 : bytes.lastIndexOf('\n', start - 1) + 1;
    QStringDecoder bytewise(QStringDecoder::Utf8);
    for (qsizetype k = start; k < bytes.size(); ++k) {
        const QString part = bytewise.decode(bytes.sliced(k, 1));
        if (bytewise.hasError())
            return k;
        if (bytes[k] == '\n')
            lineStart = k + 1;
    }
    return lineStart;
}

TextPosition positionOfByte(QByteArrayView bytes, qsizetype offset) {
    TextPosition at;
    // The text's first byte is on its first line (a search back from before it would start
    // at the end).
    const qsizetype lineStart = offset == 0 ? 0 : bytes.lastIndexOf('\n', offset - 1) + 1;
    at.line = static_cast<int>(bytes.first(lineStart).count('\n')) + 1;
    // A column counts UTF-16 units, as the text's characters are counted elsewhere; what
    // comes before the offset is valid UTF-8.
    for (const char c : bytes.sliced(lineStart, offset - lineStart)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            at.column += byte >= 0xF0 ? 2 : 1;
    }
    return at;
}

qsizetype badUtf8At(const QByteArray& body) {
    // A piece at a time, each ending after a line end: no character spans two pieces, so
    // this finds what one decoding of the whole would, without holding its result.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype pieceSize = qsizetype{1} << 20;
    for (qsizetype start = 0; start < body.size();) {
        qsizetype end = body.indexOf('\n', std::min(start + pieceSize, body.size()) - 1);
        end = end < 0 ? body.size() : end + 1;
        const QString decoded = decoder.decode(QByteArrayView(body).sliced(start, end - start));
        if (decoder.hasError()) {
            const qsizetype bad = firstBadUtf8(body);
            return bad < 0 ? 0 : bad;
        }
        start = end;
    }
    return -1;
}

qsizetype textStart(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

bool placeProblems(ImportedTable& imported, std::vector<FoundProblem>& found,
                   const std::function<std::optional<TextPosition>(qsizetype)>& positionOf) {
    std::vector<std::size_t> order(found.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&found](std::size_t a, std::size_t b) {
        return found[a].offset < found[b].offset;
    });
    std::vector<TextPosition> places(found.size());
    for (const std::size_t k : order) {
        const std::optional<TextPosition> place = positionOf(found[k].offset);
        if (!place)
            return false;
        places[k] = *place;
    }
    for (std::size_t k = 0; k < found.size(); ++k)
        imported.problems.push_back({places[k], std::move(found[k].message)});
    return true;
}

QString noByteMessage(const QString& character) {
    return QStringLiteral("'%1' has no byte in the game's code page (Windows-1252)").arg(character);
}

std::string cellBytes(const QString& text, qsizetype at, std::vector<FoundProblem>& problems) {
    if (std::optional<std::string> bytes = fromDisplay(text))
        return std::move(*bytes);
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A pair of surrogates is one character that no code page byte holds either.
        const QString character = text.mid(k, text[k].isHighSurrogate() ? 2 : 1);
        if (!fitsCodePage(character)) {
            problems.push_back({at, noByteMessage(character)});
            return {};
        }
    }
    return {};
}
