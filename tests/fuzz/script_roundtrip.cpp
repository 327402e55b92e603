/*
 * Drives one round trip of a script through qv::SaveScript and returns the first broken
 * expectation as text, or empty text when all hold. The bytes are written to Slot1.n in the given
 * folder, read with open_save, saved back unchanged with Save_save and read again. After each step
 * the file is read back with slurp, so the checks compare whole files byte for byte. The stricter
 * checks after the second read run only when the written file has three lines or more.
 */
#include "script_roundtrip.h"

#include "script/savescript.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qvtest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF pair as it is on disk, so byte comparisons see exactly what was
// written.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name of the first field in which the two differ; empty when none does.
std::string differing_field(const qv::SaveValues& a, const qv::SaveValues& b) {
    // Positions count as equal only when x, y and z all match; the array order decides which
    // mismatch is named first.
    const std::pair<const char*, bool> same[] = {
        {"timeofday", a.timeofday == b.timeofday},
        {"objective", a.objective == b.objective},
        {"energy", a.energy == b.energy},
        {"maxenergy", a.maxenergy == b.maxenergy},
        {"charpos", a.charpos.x == b.charpos.x && a.charpos.y == b.charpos.y && a.charpos.z == b.charpos.z},
        {"maxartefacts", a.maxartefacts == b.maxartefacts},
        {"chardir", a.chardir == b.chardir},
        {"canfly", a.canfly == b.canfly},
        {"backpack", a.backpack == b.backpack},
        {"islandpos",
         a.islandpos.x == b.islandpos.x && a.islandpos.y == b.islandpos.y && a.islandpos.z == b.islandpos.z},
        {"islanddir", a.islanddir == b.islanddir},
    };
    for (const auto& [name, equal] : same)
        if (!equal)
            return name;
    return {};
}

} // namespace

std::string script_roundtrip_problem(std::string_view bytes, const fs::path& folder) {
    const fs::path script = folder / "Slot1.n";
    {
        // The inner scope closes the stream before open_save reads the file; trunc drops any
        // longer content left by the previous input.
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return "could not write the input file";
    }
    qv::SaveScript first;
    qv::SaveValues first_values;
    if (const qv::FileResult r = first.open_save(script, first_values); !r)
        return "the first read failed: " + r.reason;
    // The snapshot is taken after the first read, because a read may rewrite a short file.
    const std::string as_read = slurp(script);

    // A refused save must report failure and leave the bytes equal to as_read.
    if (first.linecount() > qv::maxstoredlines) {
        if (first.Save_save(script, first_values))
            return "a store of more than 10,000 lines was saved";
        return slurp(script) == as_read ? std::string() : "a refused save changed the file";
    }
    if (const qv::FileResult r = first.Save_save(script, first_values); !r)
        return "the save failed: " + r.reason;
    const std::string written = slurp(script);
    // Lines are numbered from 1; a store of "a" and "b" must give exactly "a\r\nb\r\n".
    std::string lines;
    for (int i = 1; i <= first.linecount(); ++i)
        lines.append(first.line(i)).append("\r\n");
    if (written != lines)
        return "the written file is not the store's lines, each ended by CR LF";

    qv::SaveScript second;
    qv::SaveValues second_values;
    if (const qv::FileResult r = second.open_save(script, second_values); !r)
        return "the second read failed: " + r.reason;
    if (const std::string field = differing_field(first_values, second_values); !field.empty())
        return "the second read gives another " + field;

    // A line never holds a CR, so each line of the written file holds exactly one.
    if (std::count(written.begin(), written.end(), '\r') < 3)
        return {};
    if (slurp(script) != written)
        return "reading a script of three lines or more changed it";
    if (second.linecount() != first.linecount())
        return "the second read counts other lines";
    for (int i = 1; i <= first.linecount(); ++i)
        if (second.line(i) != first.line(i))
            return "the second read gives another line " + std::to_string(i);
    // Saving the values from the second read must write the same bytes again.
    if (const qv::FileResult r = second.Save_save(script, second_values); !r)
        return "the second save failed: " + r.reason;
    if (slurp(script) != written)
        return "saving the same lines again wrote other bytes";
    return {};
}

} // namespace qvtest
