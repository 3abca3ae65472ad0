#pragma once

#include "EditedDocument.h"
#include "LineList.h"
#include "MonsterFiles.h"
#include "NewPlayerDefaults.h"
#include "RecordFiles.h"

#include "store/DataFolder.h"

#include <optional>
#include <string>
#include <vector>

// The documents of the editor windows, one for each way the game keeps a table.

// A record file kept whole (armor, weapons, mixed drinks): record and field as the file
// numbers them.
class RecordsDocument final : public EditedDocument {
public:
    RecordsDocument(DataFolder folder, const RecordShape& shape);

    const RecordShape& shape() const { return m_records.shape(); }
    const RecordTable& table() const { return m_records.table(); }

    QStringList paths() const override;
    std::string_view value(int record, int field) const override;
    TableMerge compareWithFiles() override;
    void keepBoth(const TableMerge& merge) override;

private:
    Read readFiles() override;
    void setValue(int record, int field, std::string_view value) override;
    FileStatus writeFiles() override;

    DataFolder m_folder;
    GameRecords m_records;
    GameRecords m_theirs;
};

// A list of lines (levels, drinks): line k (from 0) is field k of record 0.
class LinesDocument final : public EditedDocument {
public:
    LinesDocument(DataFolder folder, LineList list);

    QStringList paths() const override;
    std::string_view value(int record, int field) const override;
    TableMerge compareWithFiles() override;
    void keepBoth(const TableMerge& merge) override;

private:
    Read readFiles() override;
    void setValue(int record, int field, std::string_view value) override;
    FileStatus writeFiles() override;

    DataFolder m_folder;
    LineList m_list;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_theirs;
};

// The new player defaults: value k (from 0) is field k of record 0, held as typed; a write
// writes each as NewPlayerDefaults::valueToWrite makes it, and the values become that.
class DefaultsDocument final : public EditedDocument {
public:
    explicit DefaultsDocument(DataFolder folder);

    const NewPlayerDefaults::Values& values() const { return m_values; }

    QStringList paths() const override;
    std::string_view value(int record, int field) const override;
    TableMerge compareWithFiles() override;
    void keepBoth(const TableMerge& merge) override;

private:
    Read readFiles() override;
    void setValue(int record, int field, std::string_view value) override;
    FileStatus writeFiles() override;

    NewPlayerDefaults m_defaults;
    NewPlayerDefaults::Values m_values;
    NewPlayerDefaults::Values m_theirs;
};

// The monster pair: monster k is record k, fields 1 to 4. A game may have a million monsters,
// so the monsters as read are not kept: the log gives the fields edited since. A problem of a
// read that found the records file short is of the kind EndsEarly, told with shortRecords().
class MonstersDocument final : public EditedDocument {
public:
    explicit MonstersDocument(const DataFolder& folder);

    const MonsterPair& pair() const { return m_pair; }
    // The names of the last read, or of the file a merge was taken from, once.
    std::optional<PackedLines> takeNames();
    const std::optional<MonsterPair::ShortRecords>& shortRecords() const { return m_shortRecords; }

    QStringList paths() const override;
    bool printsWhileReading() const override { return true; }
    std::string_view value(int record, int field) const override;
    TableMerge compareWithFiles() override;
    void keepBoth(const TableMerge& merge) override;
    void forgetComparedFiles() override;

private:
    Read readFiles() override;
    void setValue(int record, int field, std::string_view value) override;
    FileStatus writeFiles() override;

    DataFolder m_folder;
    MonsterPair m_pair;
    std::optional<PackedLines> m_names;
    std::optional<MonsterPair::ShortRecords> m_shortRecords;
    std::optional<MonsterPair> m_theirs;
    PackedLines m_theirNames;
};
