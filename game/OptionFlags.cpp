/*
 * Each switch is on exactly while its flag file is present in the data folder. Setting a switch
 * creates or removes that file.
 */
#include "OptionFlags.h"

#include "GameFiles.h"

const char* OptionFlags::fileOf(OptionFlag flag) {
    return flag == OptionFlag::AutoHighScore ? GameFiles::autoHighScore : GameFiles::noBoink;
}

bool OptionFlags::isOn(OptionFlag flag) const {
    return m_folder.isPresent(fileOf(flag));
}

FileStatus OptionFlags::set(OptionFlag flag, bool on) const {
    if (on)
        return m_folder.createFlag(fileOf(flag));
    // The file is removed only when it is present, so switching off a flag that is already off
    // returns no failure.
    if (m_folder.isPresent(fileOf(flag)))
        return m_folder.remove(fileOf(flag));
    return std::nullopt;
}
