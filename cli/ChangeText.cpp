/*
 * Turns the game's bytes into one-line display text: quotedBytes puts a value in double quotes,
 * escapes quote and backslash, shows control and code-page-unassigned bytes as \xNN and decodes
 * each remaining byte through toDisplay; describeChange joins table, record, field and both quoted
 * values.
 */
#include "ChangeText.h"

#include "game/TableDifferences.h"
#include "store/CodePage.h"

QString quotedBytes(const std::string& bytes) {
    QString text = QStringLiteral("\"");
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        const bool unassigned =
            value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
        // Example: a tab byte 9 becomes \x09, padded to two hex digits.
        if (value < 0x20 || value == 0x7F || unassigned)
            text += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
        else if (byte == '"' || byte == '\\')
            text += QStringLiteral("\\") + QLatin1Char(byte);
        else
            text += toDisplay(std::string(1, byte));
    }
    return text + QLatin1Char('"');
}

QString describeChange(const std::string& table, const FieldChange& change) {
    return QStringLiteral("%1 %2 %3: %4 -> %5")
        .arg(QString::fromStdString(table), toDisplay(change.record),
             QString::fromStdString(change.field), quotedBytes(change.before),
             quotedBytes(change.after));
}
