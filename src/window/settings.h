#pragma once

#include "script/file_replace.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The first field of a settings file's text: leading blanks skipped; a field that opens
// with a double quote runs to the next double quote (commas and blanks inside belong to
// it, and a doubled quote inside stands for one quote); any other runs to the first comma or the end of the first line
// (CR LF or a lone CR).
std::string first_field(std::string_view text);

// The first field of `file`, or nothing when the file cannot be read or is empty. It is read
// through the file unit, which looks first: a pipe, a device or a folder in its place counts as
// missing and is never opened. An empty first line is an empty field, not a failure.
std::optional<std::string> read_first_field(const QString& file);

// The one line that stores `gamepath` in Path.dat, with its CR LF. A folder that holds a
// comma, or begins with a blank or a double quote, is put in double quotes so that the
// first-field rule reads it back whole (a quote inside is doubled); any other is written as it is.
std::string path_dat_line(const QByteArray& gamepath);

// Replaces Path.dat in `programdir` whole by the line for `gamepath`, in the system's
// 8-bit encoding of file names. A folder that this encoding cannot hold is refused.
FileResult write_path_dat(const QString& programdir, const QString& gamepath);

// The game folder kept in Path.dat in `programdir`; nothing when the file cannot be read.
std::optional<QString> read_path_dat(const QString& programdir);

// The file `name` in the program's own folder.
QString program_file(const QString& programdir, const char* name);

} // namespace qv
