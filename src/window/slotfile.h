#pragma once

#include <QString>

#include <cstdint>

namespace qv {

inline constexpr std::int16_t quicksaveslot = 21;

// The path of one file of one slot: `gamepath` exactly as given, then "/Run/save/", then
// "Slot<n>" (1 to 20) or "Quicksave" (21), then `ext` (".n", ".bak" or ".bmp"). Nothing is
// added to or taken from the end of `gamepath`. "/" separates on every platform Qt runs on.
QString slotfile(const QString& gamepath, std::int16_t slot, const QString& ext);

} // namespace qv
