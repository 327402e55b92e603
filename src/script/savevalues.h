#pragma once

#include <cstdint>
#include <string>

namespace qv {

// X, Y and Z of a position, each the text cut out of its command line.
struct PosTexts {
    std::string x = "000";
    std::string y = "000";
    std::string z = "000";
};

// The values of one savegame as the editor shows and edits them. Text fields hold the text
// as cut out of the script or typed, never converted to a number, so nothing depends on a locale.
struct SaveValues {
    std::string timeofday;
    std::string objective;
    std::string energy = "0";
    std::string maxenergy = "0";
    PosTexts charpos;
    std::string maxartefacts;
    std::string chardir = "000";
    bool canfly = false;
    std::int16_t backpack = -1; // 0 Goliath, 1 John, 2 Susie, -1 none chosen
    PosTexts islandpos;
    std::string islanddir = "000";
};

// The text fields of SaveValues, so that a field can be named apart from its value.
enum class TextField {
    timeofday,
    objective,
    energy,
    maxenergy,
    charpos_x,
    charpos_y,
    charpos_z,
    maxartefacts,
    chardir,
    islandpos_x,
    islandpos_y,
    islandpos_z,
    islanddir,
};

inline constexpr TextField text_fields[] = {
    TextField::timeofday, TextField::objective,   TextField::energy,      TextField::maxenergy,
    TextField::charpos_x, TextField::charpos_y,   TextField::charpos_z,   TextField::maxartefacts,
    TextField::chardir,   TextField::islandpos_x, TextField::islandpos_y, TextField::islandpos_z,
    TextField::islanddir,
};

inline std::string& text_of(SaveValues& v, TextField f) {
    switch (f) {
    case TextField::timeofday: return v.timeofday;
    case TextField::objective: return v.objective;
    case TextField::energy: return v.energy;
    case TextField::maxenergy: return v.maxenergy;
    case TextField::charpos_x: return v.charpos.x;
    case TextField::charpos_y: return v.charpos.y;
    case TextField::charpos_z: return v.charpos.z;
    case TextField::maxartefacts: return v.maxartefacts;
    case TextField::chardir: return v.chardir;
    case TextField::islandpos_x: return v.islandpos.x;
    case TextField::islandpos_y: return v.islandpos.y;
    case TextField::islandpos_z: return v.islandpos.z;
    case TextField::islanddir: return v.islanddir;
    }
    return v.timeofday; // not reached: every field is named above
}

inline const std::string& text_of(const SaveValues& v, TextField f) { return text_of(const_cast<SaveValues&>(v), f); }

} // namespace qv
