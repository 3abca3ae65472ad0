#pragma once

#include "game/TableMerge.h"

// A field's state by its name, so a failed comparison of merges reads as words.
inline const char* stateName(FieldState state) {
    switch (state) {
    case FieldState::Unchanged:
        return "Unchanged";
    case FieldState::TheirsChanged:
        return "TheirsChanged";
    case FieldState::MineChanged:
        return "MineChanged";
    case FieldState::BothSame:
        return "BothSame";
    case FieldState::Conflict:
        return "Conflict";
    }
    return "?";
}
