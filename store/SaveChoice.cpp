/*
 * Turns gathered facts into decisions: chooseSaveWay collects every reason a renamed new file
 * would differ from the old one and writes in place when there is any; linkRefusal gives the first
 * rule a link breaks.
 */
#include "SaveChoice.h"

SaveChoice chooseSaveWay(const SaveFacts& facts) {
    SaveChoice choice;
    if (!facts.exists)
        return choice;
    if (facts.hardLinked)
        choice.reasons.emplace_back("it has other hard links");
    // Without a temporary nothing could be checked, so only the folder and the hard links give
    // reasons; for example, a hard-linked file whose new file kept everything still has one reason
    // and goes in place.
    if (!facts.temporaryMade) {
        choice.reasons.emplace_back("its folder takes no new file");
    } else {
        if (!facts.ownerKept)
            choice.reasons.emplace_back("a new file cannot have its owner and group");
        if (!facts.modeKept)
            choice.reasons.emplace_back("a new file cannot have its permission bits");
        if (!facts.attributesKept)
            choice.reasons.emplace_back(
                "a new file cannot have its access list and extended attributes");
        if (!facts.flagsKept)
            choice.reasons.emplace_back("a new file cannot have its file attributes");
    }
    if (!choice.reasons.empty())
        choice.way = SaveWay::InPlace;
    return choice;
}

std::optional<std::string> linkRefusal(const LinkFacts& facts) {
    if (facts.dangling)
        return "it is a link to a file that does not exist";
    if (!facts.insideGameFolder)
        return "it is a link to a file outside the game folder";
    if (facts.asRoot && !facts.linkOwnedByOperator && !facts.targetOwnedByLinkOwner)
        return "it is a link to a file of another user";
    return std::nullopt;
}
