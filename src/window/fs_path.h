#pragma once

#include <QString>

#include <filesystem>

namespace qv {

// A path for the standard library, without guessing an encoding: the file-name bytes Qt
// would use on POSIX, the UTF-16 text on Windows.
std::filesystem::path fs_path(const QString& path);

} // namespace qv
