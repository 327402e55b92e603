#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qvtest {

// Writes `bytes` as a script into `folder`, reads it, saves it back without an edit and reads it
// again. Gives what went wrong, or empty text when all held:
// - a store of more than 10,000 lines is refused and its file left as it was;
// - otherwise the save works and writes exactly the store's lines, each ended by CR LF;
// - the second read gives the same values as the first;
// - when the written file has three lines or more, the second read leaves it alone and gives
//   exactly the written lines, and saving them again writes the same bytes.
std::string script_roundtrip_problem(std::string_view bytes, const std::filesystem::path& folder);

} // namespace qvtest
