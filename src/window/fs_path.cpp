/*
 * Converts a Qt path string to a standard-library path: UTF-16 text on Windows, Qt's encoded
 * file-name bytes elsewhere.
 */
#include "window/fs_path.h"

#include <QFile>

namespace qv {

std::filesystem::path fs_path(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray name = QFile::encodeName(path);
    return std::filesystem::path(std::string(name.constData(), static_cast<std::size_t>(name.size())));
#endif
}

} // namespace qv
