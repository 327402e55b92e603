#pragma once

#include "script/savevalues.h"

#include <string>

namespace qvtest {

// A savegame script of realistic size and shape: the main section, the character, the island,
// then `object_lines` lines of other objects and commands, some with commas, quotes, leading
// blanks and bytes above 0x7F. Every line ends with CR LF. About 50 bytes a line.
inline std::string realistic_script(int object_lines = 3000) {
    std::string s;
    auto line = [&s](const std::string& text) { s += text + "\r\n"; };
    line(".settimeofday 13.250000");
    line(".addcookie \"__objective\" \"Find the \xC4gis shard, then return\"");
    line(".addcookie \"__visited\" \"3\"");
    line(".createandselvehiclewithname \"char_hero\" \"hero.n\"");
    line(".setposition 1234.567890 -56.250000 7.000000");
    line(".setdirection 0.000000 -0.707107 0.000000");
    line(".setmaxenergy 250.000000");
    line(".setenergy 180.500000");
    line(".setmaxartefacts 6");
    line(".setcanfly true");
    line(".setattachslottarget 0 \"backpack_j\"");
    line(".createandselvehiclewithname \"first_island\" \"island.n\"");
    line(".setposition 88.000000 12.000000 -4.000000");
    line(".setdirection 0.000000 1.570796 0.000000");
    for (int i = 0; i < object_lines; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 6) {
        case 0: line(".createandselvehiclewithname \"tree_" + n + "\" \"tree.n\""); break;
        case 1: line(".setposition " + n + ".250000 -" + n + ".500000 " + std::to_string(i % 97) + ".125000"); break;
        case 2: line(".setdirection 0.000000 " + std::to_string(i % 7) + ".141593 0.000000"); break;
        case 3:
            line(".addcookie \"note_" + n +
                 "\" \"a, b; \"\"quoted\"\", Gr\xFC\xDF"
                 "e\"");
            break;
        case 4: line("  .setenergy " + n + ".000000\t; indented, never a command"); break;
        default: line(".setstring \"label\" \"" + std::string(static_cast<std::size_t>(i % 40), 'x') + "\""); break;
        }
    }
    return s;
}

// Two sets of edited values that differ in every field, for saves that alternate between them.
inline qv::SaveValues edited_values(int which) {
    qv::SaveValues v;
    const bool first = which % 2 == 0;
    v.timeofday = first ? "6.000000" : "22.500000";
    v.objective = first ? "Sail north" : "Rest, then \xC4gis";
    v.energy = first ? "99" : "12";
    v.maxenergy = first ? "300" : "120";
    v.charpos = first ? qv::PosTexts{"10", "-20", "30"} : qv::PosTexts{"-7", "8", "900"};
    v.maxartefacts = first ? "12" : "1";
    v.chardir = first ? "3.141593" : "-1.000000";
    v.canfly = first;
    v.backpack = first ? 2 : 0;
    v.islandpos = first ? qv::PosTexts{"1", "2", "3"} : qv::PosTexts{"400", "500", "600"};
    v.islanddir = first ? "0.500000" : "-0.250000";
    return v;
}

} // namespace qvtest
