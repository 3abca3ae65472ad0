#pragma once

#include "EditLog.h"
#include "LineList.h"
#include "NewPlayerDefaults.h"
#include "RecordFiles.h"
#include "TableMerge.h"

#include "store/RecordTable.h"

#include <string>
#include <vector>

// The windows' tables compared as the change question shows them, each labelled as its
// window labels it, and the version that keeps both changes put back into the window's form.
// In every pair of functions the three versions have the same form: as read, as the file
// holds it now (read again the same way), and as the window would write it.

// A record file's whole range, the records and fields a window never shows included (the
// mixed drinks' record 0 and field 0): they are written back too. A record is named by its
// number, and by its name as read where the file has one ("3 Chain Mail").
TableMerge compareRecords(const RecordShape& shape, const RecordTable& base,
                          const RecordTable& theirs, const RecordTable& mine);
// The same where the window keeps no copy of the table as read: the fields edited since the
// read as the log's first edit of each found them, every other field as the window has it.
TableMerge compareRecords(const RecordShape& shape, const EditLog& edits, const RecordTable& theirs,
                          const RecordTable& mine);
void keepBoth(const TableMerge& merge, const RecordShape& shape, RecordTable& theirs);

// A list of lines, one field ("Text") a line, named as its box is labelled ("Level 3").
TableMerge compareLines(const LineList& list, const std::vector<std::string>& base,
                        const std::vector<std::string>& theirs,
                        const std::vector<std::string>& mine);
void keepBoth(const TableMerge& merge, std::vector<std::string>& theirs);

// The defaults: a row an attribute ("Age"), its "Minimum" and its "Maximum".
TableMerge compareDefaults(const NewPlayerDefaults::Values& base,
                           const NewPlayerDefaults::Values& theirs,
                           const NewPlayerDefaults::Values& mine);
void keepBoth(const TableMerge& merge, NewPlayerDefaults::Values& theirs);

// The monster pair as one table, its names and their records together, monsters 1 to the
// count of each version; named by number and name ("5 Orc"). Another program may have added
// or removed monsters; the version that keeps both has the file's monsters.
struct MonsterVersion final {
    const RecordTable& table;
    int count;
};
TableMerge compareMonsters(MonsterVersion base, MonsterVersion theirs, MonsterVersion mine);
// The monsters as read given by the log of edits, as for the record files; the window neither
// adds nor removes monsters, so it read as many as it has.
TableMerge compareMonsters(const EditLog& edits, MonsterVersion theirs, MonsterVersion mine);
void keepBoth(const TableMerge& merge, RecordTable& theirs);
