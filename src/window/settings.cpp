#include "window/settings.h"

#include "window/fs_path.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace qv {

std::string first_field(std::string_view text) {
    const std::string_view line = text.substr(0, text.find('\r'));
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    std::string_view rest = line.substr(start);
    if (!rest.empty() && rest.front() == '"') {
        // Inside quotes a doubled quote stands for one: that is how a folder that holds a
        // quote is written, and no other writer puts a quote right behind a closing one.
        std::string field;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] == '"') {
                if (i + 1 >= rest.size() || rest[i + 1] != '"')
                    break;
                ++i;
            }
            field += rest[i];
        }
        return field;
    }
    return std::string(rest.substr(0, rest.find(',')));
}

std::optional<std::string> read_first_field(const QString& file) {
    // The file unit looks at the file before it opens it: a pipe in its place would keep the
    // start waiting for a writer that never comes.
    std::string text;
    if (!read_whole_file(fs_path(file), text) || text.empty())
        return std::nullopt;
    return first_field(text);
}

std::string path_dat_line(const QByteArray& gamepath) {
    const bool quote = gamepath.contains(',') || gamepath.startsWith(' ') || gamepath.startsWith('"');
    if (!quote)
        return gamepath.toStdString() + "\r\n";
    std::string line = "\"";
    for (const char c : gamepath) {
        line += c;
        if (c == '"')
            line += '"';
    }
    return line + "\"\r\n";
}

QString program_file(const QString& programdir, const char* name) {
    return programdir + QLatin1Char('/') + QLatin1String(name);
}

FileResult write_path_dat(const QString& programdir, const QString& gamepath) {
    const QString file = program_file(programdir, "Path.dat");
    const QByteArray bytes = QFile::encodeName(gamepath);
    if (QFile::decodeName(bytes) != gamepath)
        return FileResult::failure("The folder name holds characters that Path.dat cannot store.");
    return replace_file(fs_path(file), path_dat_line(bytes));
}

std::optional<QString> read_path_dat(const QString& programdir) {
    const auto field = read_first_field(program_file(programdir, "Path.dat"));
    if (!field)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(*field));
}

} // namespace qv
