#pragma once
// The stored property set of a control instance, with the host's typed values, the comparison that
// leaves a value equal to its default out of the set, and the conversions of a value read.

#include "controls/host.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

// A stored value: empty (std::monostate, no value at all), Boolean, 16-bit, 32-bit, single float, text,
// font object or picture object (a null object is "none").
using PropertyValue =
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, QString, FontPtr, PicturePtr>;

inline constexpr std::monostate Empty{};

// The comparison by which WriteProperty leaves a value out:
// - numbers (Boolean as 0 / -1, 16-bit, 32-bit, single) by value, whatever their width; never equal to text;
// - text only to the same text (case matters);
// - objects only when they are the same object, or both none;
// - empty only to empty (so False is not taken for the empty value and is stored).
bool equalsDefault(const PropertyValue& value, const PropertyValue& defaultValue);

// Conversions of a value read to the type of its target. Failures raise HostError:
// TypeMismatch for text where a number is expected or an object of the wrong kind; Overflow for a number
// beyond the target's range. Empty converts to False, 0 and the empty text. Singles round half to even.
bool toBoolean(const PropertyValue& v);
std::int16_t toInteger(const PropertyValue& v); // 16-bit
std::int32_t toLong(const PropertyValue& v);    // 32-bit
OleColor toColor(const PropertyValue& v);       // a 32-bit value taken as 0x00BBGGRR
float toSingle(const PropertyValue& v);
QString toText(const PropertyValue& v); // numbers in decimal, Booleans as "True" / "False"
FontPtr toFont(const PropertyValue& v);
PicturePtr toPicture(const PropertyValue& v);

// A colour as the 32-bit value a stored set keeps (0x80000012 is stored as the negative 32-bit number).
inline std::int32_t colorValue(OleColor c) { return static_cast<std::int32_t>(c); }

class PropertyBag {
public:
    using Entry = std::pair<QString, PropertyValue>;

    PropertyBag() = default;
    // A stored set as a design holds it, every entry stored as given (no default comparison).
    PropertyBag(std::initializer_list<Entry> entries);

    // The stored value under `name` (any case), else `defaultValue`.
    PropertyValue ReadProperty(const QString& name, const PropertyValue& defaultValue) const;
    // Stores `value` under `name` unless it equals `defaultValue` (equalsDefault); a value equal to its
    // default also removes what the set held under that name. A new name goes to the end.
    void WriteProperty(const QString& name, const PropertyValue& value, const PropertyValue& defaultValue);

    // The stored entries, in the order of their first write, names as written.
    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(const QString& name) const;

private:
    std::vector<Entry>::iterator find(const QString& name);
    std::vector<Entry>::const_iterator find(const QString& name) const;
    std::vector<Entry> entries_;
};

} // namespace qv
