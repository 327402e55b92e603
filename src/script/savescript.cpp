#include "script/savescript.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qv {
namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::string_view fraction = ".000000";
constexpr std::string_view zero_component = "0.000000";
constexpr std::string_view backpack_letters = "gjs"; // Goliath, John, Susie

// The command lines the editor recognises, each in the section where it counts, in the
// order in which a section runs its tests.
enum class Row {
    timeofday,
    objective,
    charcreate,
    charpos,
    chardir,
    maxenergy,
    energy,
    maxartefacts,
    canfly,
    backpack,
    islandcreate,
    islandpos,
    islanddir,
};

struct Command {
    section where;
    Row row;
    std::string_view prefix;
};

constexpr Command commands[] = {
    {sectmain, Row::timeofday, ".settimeofday "},
    {sectmain, Row::objective, ".addcookie \"__objective"},
    {sectmain, Row::charcreate, ".createandselvehiclewithname \"char_"},
    {sectchar, Row::charpos, ".setposition "},
    {sectchar, Row::chardir, ".setdirection "},
    {sectchar, Row::maxenergy, ".setmaxenergy "},
    {sectchar, Row::energy, ".setenergy "},
    {sectchar, Row::maxartefacts, ".setmaxartefacts "},
    {sectchar, Row::canfly, ".setcanfly "},
    {sectchar, Row::backpack, ".setattachslottarget 0 \"backpack_"},
    {sectchar, Row::islandcreate, ".createandselvehiclewithname \"first_island"},
    {sectisland, Row::islandpos, ".setposition "},
    {sectisland, Row::islanddir, ".setdirection "},
};

// The command that `line` is in section `where`, if any. No prefix of a section begins
// another, so the first match is the only one.
const Command* recognise(section where, std::string_view line) {
    if (where == sectdone || line.empty() || line.front() != '.')
        return nullptr;
    for (const Command& c : commands)
        if (c.where == where && line.starts_with(c.prefix))
            return &c;
    return nullptr;
}

// The section from the line after `c` on.
section after(section where, const Command& c) {
    switch (c.row) {
    case Row::charcreate: return sectchar;
    case Row::islandcreate: return sectisland;
    case Row::islanddir: return sectdone;
    default: return where;
    }
}

// Lines end at CR LF or at a lone CR; a lone LF is part of the line. Takes the next line
// off the front of `rest` (empty text gives an empty line).
inline std::string_view take_line(std::string_view& rest) {
    if (rest.empty())
        return {};
    const auto* cr = static_cast<const char*>(std::memchr(rest.data(), '\r', rest.size()));
    if (!cr) {
        return std::exchange(rest, {});
    }
    const auto length = static_cast<std::size_t>(cr - rest.data());
    const std::string_view line = rest.substr(0, length);
    rest.remove_prefix(length + (length + 1 < rest.size() && rest[length + 1] == '\n' ? 2 : 1));
    return line;
}

bool has_three_lines(std::string_view text) {
    int lines = 0;
    while (!text.empty() && lines < 3) {
        take_line(text);
        ++lines;
    }
    return lines >= 3;
}

// Every line break (CR LF, lone CR, lone LF) as CR LF, and CR LF after the last line. A break
// at the very end already closes the last line, so it does not add an empty one: rewriting
// the result again gives the same bytes.
std::string with_crlf_breaks(std::string_view text) {
    if (text.ends_with(crlf))
        text.remove_suffix(2);
    else if (text.ends_with('\r') || text.ends_with('\n'))
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() + text.size() / 16 + crlf.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += crlf;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    out += crlf;
    return out;
}

// Distance from position `start` (from 1) to the first `find` at or after it; 0 when there is
// none, when it stands at `start`, or when `start` lies outside the text.
std::size_t distance_to(std::string_view text, std::size_t start, std::string_view find) {
    if (start < 1 || start > text.size())
        return 0;
    const auto at = text.find(find, start - 1);
    return at == std::string_view::npos ? 0 : at - (start - 1);
}

// `count` characters from position `pos` (from 1), fewer where the text ends first.
std::string_view mid(std::string_view text, std::size_t pos, std::size_t count = std::string_view::npos) {
    return pos > text.size() ? std::string_view{} : text.substr(pos - 1, count);
}

// The characters from `pos` up to, not including, the first "." at or after it.
std::string_view up_to_dot(std::string_view line, std::size_t pos) {
    return mid(line, pos, distance_to(line, pos, "."));
}

// A component takes the part of its value before the first "."; a value without one leaves it.
void take_whole_part(std::string_view value, std::string& component) {
    if (const auto dot = value.find('.'); dot != std::string_view::npos)
        component.assign(value.substr(0, dot));
}

void take_position(std::string_view line, PosTexts& pos) {
    const std::size_t a = distance_to(line, 14, " ");
    const std::size_t b = distance_to(line, 15 + a, " ");
    take_whole_part(mid(line, 14, a), pos.x);
    take_whole_part(mid(line, 15 + a, b), pos.y);
    take_whole_part(mid(line, 16 + a + b), pos.z);
}

// The middle of three components, whole.
void take_direction(std::string_view line, std::string& dir) {
    const std::size_t a = distance_to(line, 15, " ");
    dir.assign(mid(line, 16 + a, distance_to(line, 16 + a, " ")));
}

void take_value(const Command& c, std::string_view line, SaveValues& v) {
    switch (c.row) {
    case Row::timeofday: v.timeofday.assign(mid(line, 15)); break;
    case Row::objective:
        // The text between the line's last two double quotes, for a line of the written shape.
        if (line.size() >= 27)
            v.objective.assign(mid(line, 27, line.size() - 27));
        break;
    case Row::charpos: take_position(line, v.charpos); break;
    case Row::chardir: take_direction(line, v.chardir); break;
    case Row::maxenergy: v.maxenergy.assign(up_to_dot(line, 15)); break;
    case Row::energy: v.energy.assign(up_to_dot(line, 12)); break;
    case Row::maxartefacts: v.maxartefacts.assign(mid(line, 18)); break;
    case Row::canfly: v.canfly = mid(line, 12) == "true"; break;
    case Row::backpack:
        if (line.size() >= 34)
            if (const auto k = backpack_letters.find(line[33]); k != std::string_view::npos)
                v.backpack = static_cast<std::int16_t>(k);
        break;
    case Row::islandpos: take_position(line, v.islandpos); break;
    case Row::islanddir: take_direction(line, v.islanddir); break;
    case Row::charcreate:
    case Row::islandcreate: break;
    }
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts)
        s += p;
    return s;
}

std::string position_line(std::string_view prefix, const PosTexts& p) {
    return concat({prefix, p.x, fraction, " ", p.y, fraction, " ", p.z, fraction});
}

std::string direction_line(std::string_view prefix, std::string_view dir) {
    return concat({prefix, zero_component, " ", dir, " ", zero_component});
}

// The line written in place of a line recognised as `c`; none where the line stays as read.
std::optional<std::string> written_form(const Command& c, const SaveValues& v) {
    const std::string_view p = c.prefix;
    switch (c.row) {
    case Row::timeofday: return concat({p, v.timeofday});
    case Row::objective: return concat({p, "\" \"", v.objective, "\""});
    case Row::charpos: return position_line(p, v.charpos);
    case Row::chardir: return direction_line(p, v.chardir);
    case Row::maxenergy: return concat({p, v.maxenergy, fraction});
    case Row::energy: return concat({p, v.energy, fraction});
    case Row::maxartefacts: return concat({p, v.maxartefacts});
    case Row::canfly: return concat({p, v.canfly ? "true" : "false"});
    case Row::backpack:
        if (v.backpack < 0 || v.backpack >= static_cast<int>(backpack_letters.size()))
            return std::nullopt;
        return concat({p, backpack_letters.substr(static_cast<std::size_t>(v.backpack), 1), "\""});
    case Row::islandpos: return position_line(p, v.islandpos);
    case Row::islanddir: return direction_line(p, v.islanddir);
    case Row::charcreate:
    case Row::islandcreate: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

SaveScript::SaveScript() : savelines_(1) {}

FileResult SaveScript::open_save(const std::filesystem::path& Save, SaveValues& values) {
    // One read of the whole file serves both the line count and the read itself. A file
    // that cannot be read whole changes nothing, so a later save never writes a cut script.
    std::string text;
    if (FileResult read = read_whole_file(Save, text); !read)
        return read;
    if (!has_three_lines(text)) {
        // Lines ended by lone LF are invisible to the line rules: give them CR LF on disk. When
        // that fails, the read goes on with the file as it is.
        std::string rewritten = with_crlf_breaks(text);
        if (rewritten != text && replace_file(Save, rewritten))
            text = std::move(rewritten);
    }

    std::string_view rest = text;
    section where = sectmain;
    linecount_ = 0;
    do { // an empty file still counts as one empty line
        if (linecount_ < maxlinecount)
            ++linecount_;
        const std::string_view line = take_line(rest);
        if (linecount_ <= maxstoredlines) {
            const auto i = static_cast<std::size_t>(linecount_);
            if (i < savelines_.size())
                savelines_[i].assign(line);
            else
                savelines_.emplace_back(line);
        }
        if (const Command* c = recognise(where, line)) {
            take_value(*c, line, values);
            where = after(where, *c);
        }
    } while (!rest.empty());
    return FileResult::success();
}

FileResult SaveScript::Save_save(const std::filesystem::path& Save, const SaveValues& values) {
    // An empty store would write an empty script over the savegame.
    if (!filled())
        return FileResult::failure("No savegame has been read, so there is nothing to write; the file was left as "
                                   "it was");
    if (linecount_ > maxstoredlines)
        return FileResult::failure("The savegame has more than 10,000 lines and only the first 10,000 were "
                                   "kept, so saving it would cut it short; it was left as it was");
    const auto count = static_cast<std::size_t>(std::max<int>(linecount_, 0));
    std::size_t size = 0;
    for (std::size_t i = 1; i <= count; ++i)
        size += savelines_[i].size() + crlf.size();

    std::string out;
    out.reserve(size + size / 8);
    std::vector<std::pair<std::size_t, std::string>> rebuilt;
    section where = sectmain;
    for (std::size_t i = 1; i <= count; ++i) {
        const Command* c = recognise(where, savelines_[i]);
        if (auto built = c ? written_form(*c, values) : std::nullopt) {
            out += *built;
            rebuilt.emplace_back(i, std::move(*built));
        } else {
            out += savelines_[i];
        }
        out += crlf;
        if (c)
            where = after(where, *c);
    }
    if (auto result = replace_file(Save, out); !result)
        return result;
    // Only a written file changes the store, so a failed save can simply be tried again.
    for (auto& [i, line] : rebuilt)
        savelines_[i] = std::move(line);
    return FileResult::success();
}

std::optional<bool> isformated(const std::filesystem::path& Save) {
    std::string text;
    if (!read_whole_file(Save, text))
        return std::nullopt;
    return has_three_lines(text);
}

std::int16_t Instrt(std::string_view Stringg, std::int16_t Start, std::string_view Find) {
    // A match too far away for a 16-bit distance counts as none.
    const std::size_t d = Start < 1 ? 0 : distance_to(Stringg, static_cast<std::size_t>(Start), Find);
    return d > static_cast<std::size_t>(maxlinecount) ? 0 : static_cast<std::int16_t>(d);
}

bool Fileexist(const std::filesystem::path& File) { return can_read_file(File); }

std::string Findprobvalue(std::string_view Stringg, std::string_view Prob) {
    if (Stringg.empty())
        return {};
    // Positions from 1 to the text's length are tried; an empty key matches at every one.
    const std::size_t at = Prob.empty() ? Stringg.size() - 1 : Stringg.rfind(Prob);
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = at + 1 + Prob.size();
    return std::string(mid(Stringg, end + 1, distance_to(Stringg, end, " ")));
}

} // namespace qv
