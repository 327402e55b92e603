#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Field text is shown and taken as Windows-1252. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the code points of the same value,
// so every byte comes back unchanged: a field the user did not touch is written back
// byte for byte.
QString from_cp1252(std::string_view bytes);

// The bytes of `text` in Windows-1252, or nothing when a character has no byte there.
std::optional<std::string> to_cp1252(const QString& text);

} // namespace qv
