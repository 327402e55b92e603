/*
 * Implements the stored property set of a control and the conversions of values read from it, all
 * built on a std::variant value type. numberOf and objectOf reduce a value to a number or an
 * object pointer, and both equalsDefault and the to* conversions rely on that. Each conversion
 * raises HostError through mismatch or an Overflow check. PropertyBag keeps its entries in a
 * vector, finds names without regard to case, and uses equalsDefault to decide whether
 * WriteProperty stores, updates or removes an entry.
 */
#include "controls/propertybag.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace qv {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

// The number a value stands for, when it is one (Boolean True is -1, as the forms runtime counts it).
std::optional<double> numberOf(const PropertyValue& v) {
    // Text, empty, font and picture all fall to the generic lambda and give nullopt, so callers
    // can tell "no number" apart from zero.
    return std::visit(Overloaded{
                          [](bool b) -> std::optional<double> { return b ? -1.0 : 0.0; },
                          [](std::int16_t n) -> std::optional<double> { return n; },
                          [](std::int32_t n) -> std::optional<double> { return n; },
                          [](float f) -> std::optional<double> { return f; },
                          [](const auto&) -> std::optional<double> { return std::nullopt; },
                      },
                      v);
}

// The object a value holds (null for none), when it is an object.
std::optional<const void*> objectOf(const PropertyValue& v) {
    if (const auto* f = std::get_if<FontPtr>(&v)) {
        // A null pointer of either kind becomes nullptr, so a null font and a null picture compare
        // equal here.
        return f->get();
    }
    if (const auto* p = std::get_if<PicturePtr>(&v)) {
        return p->get();
    }
    return std::nullopt;
}

[[noreturn]] void mismatch(const char* target) {
    throw HostError(HostError::Kind::TypeMismatch, std::string("type mismatch: value does not convert to ") + target);
}

// A number taken to a whole number of type T: a single rounds half to even; outside T raises Overflow.
template <class T> T wholeNumber(const PropertyValue& v, const char* target) {
    // Empty converts to 0 before any number check.
    if (std::holds_alternative<std::monostate>(v)) {
        return 0;
    }
    const std::optional<double> n = numberOf(v);
    if (!n) {
        mismatch(target);
    }
    const double r = roundHalfEven(*n);
    // The test is negated so that a NaN, which fails both comparisons, also raises Overflow. For
    // example, 40000.0 for int16_t exceeds 32767 and overflows.
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) {
        throw HostError(HostError::Kind::Overflow, std::string("overflow: value does not fit ") + target);
    }
    return static_cast<T>(r);
}

// An object of kind Ptr, or none: none of either kind converts to none.
template <class Ptr> Ptr objectAs(const PropertyValue& v, const char* target) {
    if (const auto* p = std::get_if<Ptr>(&v)) {
        return *p;
    }
    // A null object of the other kind converts to a null Ptr, but a non-null one of the wrong kind
    // is a mismatch.
    if (const auto o = objectOf(v); o && *o == nullptr) {
        return nullptr;
    }
    mismatch(target);
}

} // namespace

bool equalsDefault(const PropertyValue& value, const PropertyValue& defaultValue) {
    const bool valueEmpty = std::holds_alternative<std::monostate>(value);
    const bool defaultEmpty = std::holds_alternative<std::monostate>(defaultValue);
    // Empty equals only empty, so False (0) against an Empty default is unequal and stays stored.
    if (valueEmpty || defaultEmpty) {
        return valueEmpty && defaultEmpty;
    }
    // Numbers compare by value across types, so int16_t 5 equals float 5.0f, and true (-1) equals
    // int32_t -1.
    if (const auto a = numberOf(value), b = numberOf(defaultValue); a && b) {
        return *a == *b;
    }
    // Only reached when at least one side is not a number, so text is never equal to a number.
    const auto* ta = std::get_if<QString>(&value);
    const auto* tb = std::get_if<QString>(&defaultValue);
    if (ta && tb) {
        return *ta == *tb;
    }
    if (const auto a = objectOf(value), b = objectOf(defaultValue); a && b) {
        return *a == *b;
    }
    return false;
}

bool toBoolean(const PropertyValue& v) {
    if (std::holds_alternative<std::monostate>(v)) {
        return false;
    }
    const std::optional<double> n = numberOf(v);
    if (!n) {
        mismatch("Boolean");
    }
    // Any nonzero value is True; for example, 0.5f gives true.
    return *n != 0.0;
}

std::int16_t toInteger(const PropertyValue& v) { return wholeNumber<std::int16_t>(v, "a 16-bit integer"); }

std::int32_t toLong(const PropertyValue& v) { return wholeNumber<std::int32_t>(v, "a 32-bit integer"); }

// Goes through toLong, so the 32-bit range check and its Overflow apply to colours too.
OleColor toColor(const PropertyValue& v) { return static_cast<OleColor>(toLong(v)); }

float toSingle(const PropertyValue& v) {
    if (std::holds_alternative<std::monostate>(v)) {
        return 0.0f;
    }
    const std::optional<double> n = numberOf(v);
    if (!n) {
        mismatch("a single");
    }
    // Unlike the whole-number conversions, this does no rounding.
    return static_cast<float>(*n);
}

QString toText(const PropertyValue& v) {
    // Floats print with 7 significant digits; fonts and pictures reach the generic lambda and
    // raise a mismatch.
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                          [](std::int16_t n) { return QString::number(n); },
                          [](std::int32_t n) { return QString::number(n); },
                          [](float f) { return QString::number(f, 'g', 7); },
                          [](const QString& s) { return s; },
                          [](const auto&) -> QString { mismatch("text"); },
                      },
                      v);
}

FontPtr toFont(const PropertyValue& v) { return objectAs<FontPtr>(v, "a font"); }

PicturePtr toPicture(const PropertyValue& v) { return objectAs<PicturePtr>(v, "a picture"); }

// Entries are kept as given, duplicates included. find returns only the first one.
PropertyBag::PropertyBag(std::initializer_list<Entry> entries) : entries_(entries) {}

std::vector<PropertyBag::Entry>::iterator PropertyBag::find(const QString& name) {
    // Name matching ignores case, so "Caption" finds "caption".
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

std::vector<PropertyBag::Entry>::const_iterator PropertyBag::find(const QString& name) const {
    // Reuses the non-const search; the iterator converts to const_iterator on return.
    return const_cast<PropertyBag*>(this)->find(name);
}

bool PropertyBag::contains(const QString& name) const { return find(name) != entries_.end(); }

PropertyValue PropertyBag::ReadProperty(const QString& name, const PropertyValue& defaultValue) const {
    const auto it = find(name);
    return it == entries_.end() ? defaultValue : it->second;
}

void PropertyBag::WriteProperty(const QString& name, const PropertyValue& value, const PropertyValue& defaultValue) {
    // The lookup comes before the default check, so an entry that now equals its default can be
    // erased.
    const auto it = find(name);
    if (equalsDefault(value, defaultValue)) {
        if (it != entries_.end()) {
            entries_.erase(it);
        }
    } else if (it != entries_.end()) {
        // Only the value changes; the stored name keeps its original spelling and position.
        it->second = value;
    } else {
        entries_.emplace_back(name, value);
    }
}

} // namespace qv
