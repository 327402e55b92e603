#pragma once

#include "script/file_replace.h"
#include "script/savevalues.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Where a line stands in the script; decides which command prefixes count there.
enum section : int { sectmain = 0, sectchar = 1, sectisland = 2, sectdone = 3 };

inline constexpr int maxstoredlines = 10000;        // savelines holds lines 1 to 10,000
inline constexpr std::int16_t maxlinecount = 32767; // linecount stops counting here

// The line store: the lines of the savegame read last, from one read to the next save.
// Lines are raw bytes without their line end.
class SaveScript {
public:
    SaveScript();

    // Reads the script or backup at `Save` into the line store and takes the values it
    // finds into `values`; fields whose line is missing keep what they held. A file of two
    // lines or fewer is first rewritten with CR LF line breaks. A file that cannot be read
    // whole changes nothing, and the result says why; the caller decides whether to tell.
    FileResult open_save(const std::filesystem::path& Save, SaveValues& values);

    // Writes the line store to `Save`, every recognised command line rebuilt from `values`,
    // replacing the file whole. Refuses a store that no read has filled and one of more than
    // 10,000 lines. On failure the file and the line store are unchanged and the result says why.
    FileResult Save_save(const std::filesystem::path& Save, const SaveValues& values);

    std::int16_t linecount() const { return linecount_; }
    // Whether a read has filled the store. Every read stores one line at least, even of an
    // empty file, so an empty store was never read into and holds nothing to write.
    bool filled() const { return linecount_ > 0; }
    // Line i (1-based, 1 to min(linecount, 10,000)).
    const std::string& line(int i) const { return savelines_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::string> savelines_; // index 0 unused
    std::int16_t linecount_ = 0;
};

// True when the file at `Save` has three lines or more; nothing when it cannot be opened.
std::optional<bool> isformated(const std::filesystem::path& Save);

// Distance from `Start` (1-based) to the first occurrence of `Find` at or after it; 0 when
// there is none or it stands at `Start` itself.
std::int16_t Instrt(std::string_view Stringg, std::int16_t Start, std::string_view Find);

// True when `File` can be opened for reading (a folder cannot).
bool Fileexist(const std::filesystem::path& File);

// The text after the last `Prob` in `Stringg` and one separator, up to the next blank.
std::string Findprobvalue(std::string_view Stringg, std::string_view Prob);

} // namespace qv
