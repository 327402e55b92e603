/*
 * Checks how the property bag decides whether a value differs from its default, how it matches
 * keys and keeps their order, and how each value converts or fails with a HostError kind.
 * equalsDefault decides the comparison and also whether WriteProperty stores the key, so every
 * comparison case checks both results. Each conversion case either prints its result through
 * std::to_string and compares the text, or expects a HostError of a named kind.
 */
#include "controls/propertybag.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using qv::HostError;
using qv::PropertyBag;
using qv::PropertyValue;

// kFontA and kFontB are built from the same attributes but are separate objects; fonts compare by
// object, so only kFontA equals itself.
const qv::FontPtr kFontA = qv::makeFont({});
const qv::FontPtr kFontB = qv::makeFont({}); // same attributes, another object
// One picture object shared by the conversion and comparison cases.
const qv::PicturePtr kPicture = std::make_shared<const qv::Picture>();

struct ComparisonCase {
    const char* name;
    PropertyValue value;
    PropertyValue defaultValue;
    // Whether the value counts as equal to its default, which also means WriteProperty stores
    // nothing.
    bool equal;
};

class DefaultComparison : public testing::TestWithParam<ComparisonCase> {};

TEST_P(DefaultComparison, DecidesWhetherAValueIsStored) {
    const ComparisonCase& c = GetParam();
    EXPECT_EQ(qv::equalsDefault(c.value, c.defaultValue), c.equal);
    PropertyBag bag;
    // A value equal to its default leaves the key out of the bag.
    bag.WriteProperty(QStringLiteral("Key"), c.value, c.defaultValue);
    EXPECT_EQ(bag.contains(QStringLiteral("Key")), !c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultComparison,
    testing::Values(ComparisonCase{"single0_vs_int16_0", 0.0f, std::int16_t{0}, true},
                    ComparisonCase{"int32_vs_int16_same", std::int32_t{300}, std::int16_t{300}, true},
                    ComparisonCase{"single_half_vs_int16", 10.5f, std::int16_t{10}, false},
                    ComparisonCase{"colour_vs_colour", qv::colorValue(0x80000012), qv::colorValue(0x80000012), true},
                    ComparisonCase{"true_vs_minus1", true, std::int16_t{-1}, true},
                    ComparisonCase{"single0_vs_empty_text", 0.0f, QString(), false},
                    ComparisonCase{"number_text_vs_number", QStringLiteral("0"), std::int16_t{0}, false},
                    ComparisonCase{"same_text", QStringLiteral("Powerframe"), QStringLiteral("Powerframe"), true},
                    ComparisonCase{"text_differs_in_case", QStringLiteral("powerframe"), QStringLiteral("Powerframe"),
                                   false},
                    ComparisonCase{"same_font_object", kFontA, kFontA, true},
                    ComparisonCase{"equal_font_other_object", kFontB, kFontA, false},
                    ComparisonCase{"no_picture_vs_no_picture", qv::PicturePtr{}, qv::PicturePtr{}, true},
                    ComparisonCase{"picture_vs_none", kPicture, qv::PicturePtr{}, false},
                    ComparisonCase{"true_vs_empty", true, qv::Empty, false},
                    ComparisonCase{"false_vs_empty", false, qv::Empty, false},
                    ComparisonCase{"empty_vs_empty", qv::Empty, qv::Empty, true},
                    ComparisonCase{"zero_vs_empty", std::int16_t{0}, qv::Empty, false}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.name); });

TEST(PropertyBag, ReadsNamesWithoutRegardToCaseAndKeepsWriteOrder) {
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Main"), QStringLiteral("Powerframe"));
    bag.WriteProperty(QStringLiteral("Specialheight"), 0.0f, QString());
    // The key matches without regard to case, so the value is replaced in the first position and
    // the first spelling is kept.
    bag.WriteProperty(QStringLiteral("CAPTION"), QStringLiteral("Char"), QStringLiteral("Powerframe"));

    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].first, QStringLiteral("Caption"));
    EXPECT_EQ(std::get<QString>(bag.entries()[0].second), QStringLiteral("Char"));
    EXPECT_EQ(bag.entries()[1].first, QStringLiteral("Specialheight"));
    EXPECT_EQ(std::get<float>(bag.ReadProperty(QStringLiteral("specialheight"), std::int16_t{5})), 0.0f);
    // A missing key returns the default passed to the read.
    EXPECT_EQ(std::get<std::int16_t>(bag.ReadProperty(QStringLiteral("Missing"), std::int16_t{5})), 5);

    // Writing a value equal to its default removes an entry that is already stored.
    bag.WriteProperty(QStringLiteral("caption"), QStringLiteral("Powerframe"), QStringLiteral("Powerframe"));
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption")));
}

// A conversion that succeeds gives this text for the result; one that fails raises this kind.
struct ConversionCase {
    const char* name;
    // Runs the conversion and returns its result as text; the error kind is used only when no
    // result text is given.
    std::function<std::string()> convert;
    std::string result;
    HostError::Kind error = HostError::Kind::InvalidValue; // only when result is empty
};

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ConvertsOrRaisesTheHostError) {
    const ConversionCase& c = GetParam();
    // A non-empty expected text means the conversion must succeed.
    if (!c.result.empty()) {
        EXPECT_EQ(c.convert(), c.result);
        return;
    }
    try {
        c.convert();
        FAIL() << "no error raised";
    } catch (const HostError& e) {
        EXPECT_EQ(e.kind(), c.error);
    }
}

// Prints through std::to_string, so a bool becomes "1" or "0" and a float gets six decimals, as in
// "-7.000000".
template <class F> std::function<std::string()> str(F f) {
    return [f] { return std::to_string(f()); };
}

// Singles round half to even, and 32767.5 rounds to 32768, which overflows int16; text never
// converts to a number or a boolean, and Empty gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    testing::Values(ConversionCase{"empty_to_false", str([] { return qv::toBoolean(qv::Empty); }), "0"},
                    ConversionCase{"true_to_boolean", str([] { return qv::toBoolean(true); }), "1"},
                    ConversionCase{"text_to_boolean", str([] { return qv::toBoolean(QStringLiteral("True")); }), "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"single_half_even_down", str([] { return qv::toInteger(10.5f); }), "10"},
                    ConversionCase{"single_half_even_up", str([] { return qv::toInteger(11.5f); }), "12"},
                    ConversionCase{"single_negative_half", str([] { return qv::toInteger(-2.5f); }), "-2"},
                    ConversionCase{"int32_beyond_int16", str([] { return qv::toInteger(std::int32_t{40000}); }), "",
                                   HostError::Kind::Overflow},
                    ConversionCase{"single_rounding_beyond_int16", str([] { return qv::toInteger(32767.5f); }), "",
                                   HostError::Kind::Overflow},
                    ConversionCase{"text_to_int16", str([] { return qv::toInteger(QStringLiteral("1")); }), "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"font_to_int32", str([] { return qv::toLong(kFontA); }), "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"colour_round_trip", str([] { return qv::toColor(qv::colorValue(0x8000000F)); }),
                                   std::to_string(0x8000000Fu)},
                    ConversionCase{"int16_to_single", str([] { return qv::toSingle(std::int16_t{-7}); }), "-7.000000"},
                    ConversionCase{"number_to_text", [] { return qv::toText(10.5f).toStdString(); }, "10.5"},
                    ConversionCase{"font_to_text", [] { return qv::toText(kFontA).toStdString(); }, "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"picture_to_font", str([] { return qv::toFont(kPicture) != nullptr; }), "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"none_to_font", str([] { return qv::toFont(qv::PicturePtr{}) == nullptr; }), "1"},
                    ConversionCase{"font_to_picture", str([] { return qv::toPicture(kFontA) != nullptr; }), "",
                                   HostError::Kind::TypeMismatch},
                    ConversionCase{"empty_to_picture", str([] { return qv::toPicture(qv::Empty) != nullptr; }), "",
                                   HostError::Kind::TypeMismatch}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

} // namespace
