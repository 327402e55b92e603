/*
 * Builds a slot file's path, naming slot 21 "Quicksave" and any other slot "Slot" plus its number.
 */
#include "window/slotfile.h"

namespace qv {

QString slotfile(const QString& gamepath, std::int16_t slot, const QString& ext) {
    const QString base = slot == quicksaveslot ? QStringLiteral("Quicksave") : QStringLiteral("Slot%1").arg(slot);
    return gamepath + QStringLiteral("/Run/save/") + base + ext;
}

} // namespace qv
