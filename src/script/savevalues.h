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

} // namespace qv
