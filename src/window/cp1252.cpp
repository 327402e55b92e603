/*
 * Converts between Windows-1252 bytes and Qt text. Bytes below 0x80 and from 0xA0 to 0xFF are the
 * code point of the same value. Only 0x80 to 0x9F go through high_block, by index in one direction
 * and by search in the other, so every byte goes there and back unchanged.
 */
#include "window/cp1252.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones keep their own value.
constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString from_cp1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // For example, byte 0x80 gives high_block[0], U+20AC, and to_cp1252 finds U+20AC at index
        // 0 and writes 0x80 again.
        text.append(QChar(b >= 0x80 && b <= 0x9F ? high_block[b - 0x80] : char16_t{b}));
    }
    return text;
}

std::optional<std::string> to_cp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.push_back(static_cast<char>(u));
            continue;
        }
        // A surrogate half of a character outside the BMP is never in the table, so text holding
        // one gives nothing.
        const auto* hit = std::find(high_block.begin(), high_block.end(), u);
        if (hit == high_block.end())
            return std::nullopt;
        bytes.push_back(static_cast<char>(0x80 + (hit - high_block.begin())));
    }
    return bytes;
}

} // namespace qv
