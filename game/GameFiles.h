#pragma once

#include "store/DataFolder.h"

// The names of the game's files, each spelled once. The game finds its files whatever the
// case of their letters; a name here is the spelling a new file gets.
namespace GameFiles {

// Options: each is on while its flag file is present, whatever it holds.
inline constexpr char autoHighScore[] = "Auto.On";
inline constexpr char noBoink[] = "NoBoink.dat";
// The minimum age, the file's first value; no file means no minimum.
inline constexpr char age[] = "Age.dat";
// The age box has always written its file as "Age.Dat"; a new file it makes keeps that name.
inline constexpr char ageFromTheBox[] = "Age.Dat";

// The game's status, written by the game and only shown here.
inline constexpr char maintenance[] = "Maint.dat";
inline constexpr char version[] = "Version.dat";
inline constexpr char lottery[] = "Winning.Lotto";
inline constexpr char gangs[] = "Gangs.dat";

inline constexpr char newPlayerDefaults[] = "Defaults.dat";
inline constexpr char levels[] = "Level.dat";
inline constexpr char drinks[] = "Drinks.dat";
inline constexpr char armor[] = "Armor.dat";
inline constexpr char weapons[] = "Weapon.dat";
inline constexpr char mixedDrinks[] = "Drinks Value.dat";
inline constexpr char monsterNames[] = "Monster Names.dat";
inline constexpr char monsters[] = "New Monster.dat";

// Every file above: a folder holding none of them is most likely not a game's.
inline constexpr const char* every[] = {
    autoHighScore, noBoink,           age,      maintenance, version, lottery,
    gangs,         newPlayerDefaults, levels,   drinks,      armor,   weapons,
    mixedDrinks,   monsterNames,      monsters,
};

// Whether the folder holds any of the files above (whatever the case of their letters). One
// that holds none is most likely not the game's: the windows ask before working on it, and
// kelvarn-data refuses it unless told it is a new game.
inline bool heldIn(const QString& folder) {
    for (const char* name : every)
        if (DataFolder::isPresentIn(folder, name))
            return true;
    return false;
}

} // namespace GameFiles
