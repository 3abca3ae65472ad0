#pragma once

#include <optional>
#include <string>
#include <vector>

// How a save puts new bytes in place of an old file, decided from what is known of both and
// nothing else, so every reason can be tried in a table. Rename is the way that can never
// leave a half-written file, so it is taken whenever the new file carries everything the old
// one had; otherwise the bytes go over the old file, once its old bytes are in the backup.
struct SaveFacts final {
    bool exists = false;
    bool hardLinked = false;     // the old file has other names that must keep showing it
    bool temporaryMade = false;  // a new file could be made in the folder
    bool ownerKept = false;      // the new file got the old one's owner and group
    bool modeKept = false;       // ... its permission bits
    bool attributesKept = false; // ... its access list and other extended attributes
    bool flagsKept = false;      // ... its file system flags (chattr)
};

enum class SaveWay { Rename, InPlace };

struct SaveChoice final {
    SaveWay way = SaveWay::Rename;
    // Why the old file is written over instead, in words for a log or a message.
    std::vector<std::string> reasons;
};

SaveChoice chooseSaveWay(const SaveFacts& facts);

// What is known of a symbolic link in a data file's place.
struct LinkFacts final {
    bool dangling = false;         // it names nothing
    bool insideGameFolder = false; // its final target lies in the game folder
    bool asRoot = false;
    bool linkOwnedByOperator = false; // the link belongs to whoever runs the save
    bool targetOwnedByLinkOwner = false;
};

// A save follows a link only to an existing file inside the game folder, and when run as root
// only a link of root's own or one to a file of the link's owner, as the kernel's protected
// links do in shared folders: whoever may plant a link in the game folder must not be able to
// aim root's save at a file that is not theirs, nor make root create a file anywhere. Gives
// the reason for a refusal, or nothing when the link may be followed.
std::optional<std::string> linkRefusal(const LinkFacts& facts);
