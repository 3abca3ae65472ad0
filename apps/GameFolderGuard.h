#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

// The file names of a game folder (matched without regard to case). A folder holding none
// of them is most likely not the game's.
bool holdsGameFiles(const QString& folder);

// The folder the properties editor works in, once the operator has seen what is odd about
// it. A folder named or chosen at start that holds none of the game's files is named in a
// question: Open Anyway, Choose Another… (through `chooseAnother`, which gives no folder
// when the operator cancels, and the question comes back) or Quit, which gives no folder.
// The program's own folder opens without a word, empty or not: that is how a new game
// starts.
std::optional<QString>
confirmGameFolder(QString folder, const std::function<std::optional<QString>()>& chooseAnother);

// The lock that tells other copies of the properties editor that this one works on a game
// folder. It lies in the user's runtime folder ($XDG_RUNTIME_DIR) and goes with the process:
// a lock left by a process that no longer runs is taken over.
struct FolderLock final {
    std::unique_ptr<QLockFile> lock; // null when another process holds it or none could be made
    bool goOn = true;                // false: the operator chose to quit
};

// Takes the folder's lock. When another process holds it, the operator hears which process
// and that saving in both may overwrite one another's edits, and may go on or quit.
FolderLock lockGameFolder(const QString& folder);

// Where the folder's lock lies.
QString lockFileOf(const QString& folder);
