#pragma once

#include "store/DataFolder.h"

// The game's two switches, each on while its flag file is present: "Auto.On" (the high
// scores are kept by themselves) and "NoBoink.dat" (players cannot boink).
enum class OptionFlag { AutoHighScore, NoBoink };

class OptionFlags final {
public:
    explicit OptionFlags(DataFolder folder) : m_folder(std::move(folder)) {}

    static const char* fileOf(OptionFlag flag);

    bool isOn(OptionFlag flag) const;
    // On makes the flag file, empty; off deletes every spelling of it, its bytes kept as a
    // backup. A flag already as asked is no failure.
    FileStatus set(OptionFlag flag, bool on) const;

private:
    DataFolder m_folder;
};
