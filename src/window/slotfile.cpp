#include "window/slotfile.h"

#include <QFile>

namespace qv {

QString slotfile(const QString& gamepath, std::int16_t slot, const QString& ext) {
    const QString base = slot == quicksaveslot ? QStringLiteral("Quicksave") : QStringLiteral("Slot%1").arg(slot);
    return gamepath + QStringLiteral("/Run/save/") + base + ext;
}

std::filesystem::path fs_path(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray name = QFile::encodeName(path);
    return std::filesystem::path(std::string(name.constData(), static_cast<std::size_t>(name.size())));
#endif
}

} // namespace qv
