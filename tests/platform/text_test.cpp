// Mac OS Roman and UTF-8/UTF-16 conversion at the platform boundary, the
// string operations counted in UTF-16 units, and the numeric text of fields.
#include <clocale>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

using platform::cString;
using platform::macRomanByteForUnicode;
using platform::stringWithCString;
using platform::unicodeForMacRomanByte;

// Builds a one-character string from a byte value; values from 128 to 255 wrap to a negative char
// but keep their bit pattern, so c_str() hands the raw byte to the converter.
std::string byteString(int byte) {
    return std::string(1, static_cast<char>(byte));
}

// Starts at 1 because stringWithCString stops at the first NUL, so byte 0 would give an empty
// string. Each byte must become exactly one code point and convert back to itself.
TEST(MacRoman, EveryByteSurvivesTheRoundTripThroughUtf8) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string utf8 = stringWithCString(byteString(byte).c_str());
        EXPECT_EQ(cString(utf8), byteString(byte)) << "byte 0x" << std::hex << byte;
        EXPECT_EQ(platform::codePointCount(utf8), 1u) << "byte 0x" << std::hex << byte;
    }
}

// Every code point must be at least 0xA0 and the set must end with 128 entries, so no two high
// bytes share a character; with the inverse lookup returning the same byte, the range maps one to
// one.
TEST(MacRoman, HighBytesMapToDistinctNonAsciiCharacters) {
    std::set<char32_t> seen;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char32_t c = unicodeForMacRomanByte(static_cast<unsigned char>(byte));
        EXPECT_GE(c, 0xA0u) << "byte 0x" << std::hex << byte;
        seen.insert(c);
        EXPECT_EQ(macRomanByteForUnicode(c), byte);
    }
    EXPECT_EQ(seen.size(), 128u);
}

TEST(MacRoman, CharactersTheCalculatorReliesOn) {
    struct Case {
        int byte;
        char32_t unicode;
    };
    const Case cases[] = {
        {0xB9, 0x03C0}, // pi, the one-byte name of the constant
        {0xC3, 0x221A}, // square root, the one-byte function name
        {0xCA, 0x00A0}, // no-break space
        {0xDB, 0x20AC}, // euro sign
        {0xF0, 0xF8FF}, // Apple logo, private use
        {'A', 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicodeForMacRomanByte(static_cast<unsigned char>(c.byte)), c.unicode);
        EXPECT_EQ(macRomanByteForUnicode(c.unicode), c.byte);
    }
}

// glibc's MACINTOSH converter is an independent table. It differs from the
// current Mac OS Roman table in two places: 0xC6 (glibc: GREEK CAPITAL DELTA
// instead of INCREMENT) and 0xF0 (glibc: another private use character).
TEST(MacRoman, AgreesWithTheCLibraryConverter) {
    // iconv_open returns (iconv_t)-1 when the encoding pair is unavailable, so the test is skipped
    // instead of failing. UTF-32LE fixes the byte order of the output that is reassembled below.
    iconv_t converter = iconv_open("UTF-32LE", "MACINTOSH");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no MACINTOSH converter";
    for (int byte = 0x80; byte < 0x100; ++byte) {
        // These are the two bytes where the tables differ, as the comment above the test says.
        if (byte == 0xC6 || byte == 0xF0) continue;
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        char* inPointer = in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = 4;
        // Each single byte must convert in one call; (size_t)-1 would mean the converter rejected
        // it.
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), std::size_t(-1));
        // out[3] is widened to char32_t before the shift by 24, so a set top bit is not shifted in
        // signed int.
        const char32_t expected =
            out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
        EXPECT_EQ(unicodeForMacRomanByte(static_cast<unsigned char>(byte)), expected)
            << "byte 0x" << std::hex << byte;
    }
    iconv_close(converter);
}

TEST(MacRoman, CharactersWithoutAByteBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* macRoman;
    };
    // A valid character with no byte gives one '?' however many UTF-8 bytes it takes, while
    // malformed input gives one '?' per byte, as the overlong and surrogate cases show.
    const Case cases[] = {
        {"2\xCF\x80r", "2\xB9r"},           // pi has a byte
        {"\xCE\x94", "?"},                  // GREEK CAPITAL DELTA has none
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"}, // two CJK characters
        {"a\xF0\x9F\x98\x80z", "a?z"},      // one character beyond the first plane
        {"\xC3", "?"},                      // cut short
        {"\xC0\xAF", "??"},                 // overlong form: two stray bytes
        {"\xED\xA0\x80", "???"},            // encoded surrogate
        {"\x80x", "?x"},                    // stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(cString(c.utf8), c.macRoman) << c.utf8;
    // -1 is the "no byte" result, both for a character absent from the table and for a value past
    // the Unicode maximum 0x10FFFF.
    EXPECT_EQ(macRomanByteForUnicode(0x0394), -1);
    EXPECT_EQ(macRomanByteForUnicode(0xF739), -1); // the Clear key
    EXPECT_EQ(macRomanByteForUnicode(0x110000), -1);
}

// A null pointer reads as empty text. stringWithMacRoman takes an explicit length instead, so the
// embedded NUL passes through as U+0000 and the byte after it still converts.
TEST(MacRoman, CStringsEndAtTheirNul) {
    EXPECT_EQ(stringWithCString(nullptr), "");
    EXPECT_EQ(stringWithCString("ab\0cd"), "ab");
    EXPECT_EQ(platform::stringWithMacRoman(std::string_view("ab\0\xB9", 4)),
              std::string("ab\0\xCF\x80", 5));
}

// U+1F600 becomes the surrogate pair D83D DE00 and joins back on the way out. A high surrogate
// with no low after it, a low one with no high before it, and a surrogate code point each become
// U+FFFD, which is EF BF BD in UTF-8.
TEST(Utf16, RoundTripsAndRepairsLoneSurrogates) {
    const std::string text = "a\xCF\x80\xF0\x9F\x98\x80z"; // a, pi, U+1F600, z
    const std::u16string units = platform::utf16FromUtf8(text);
    EXPECT_EQ(units, (std::u16string{u'a', 0x03C0, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(platform::utf8FromUtf16(units), text);

    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(platform::utf8FromUtf16(std::u16string{u'x', 0xD83D}), "x" + replacement);
    EXPECT_EQ(platform::utf8FromUtf16(std::u16string{0xDE00, u'y'}), replacement + "y");
    EXPECT_EQ(platform::utf8FromCodePoint(0xD800), replacement);
    EXPECT_EQ(platform::utf8FromCodePoint(0x03C0), "\xCF\x80");
}

TEST(StringOperations, CountUtf16Units) {
    const std::string text = "a\xCF\x80\xF0\x9F\x98\x80z"; // 1 + 1 + 2 + 1 units
    EXPECT_EQ(platform::length(text), 5u);
    EXPECT_EQ(platform::length(""), 0u);
    struct Case {
        std::size_t index;
        std::string to;
        std::string from;
    };
    // The indices fall on character boundaries: 2 is after pi and 4 is after the two units of the
    // emoji. An index past the end, such as 99, clamps to the end instead of failing.
    const Case cases[] = {
        {0, "", text},
        {2, "a\xCF\x80", "\xF0\x9F\x98\x80z"},
        {4, "a\xCF\x80\xF0\x9F\x98\x80", "z"},
        {5, text, ""},
        {99, text, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::substringToIndex(text, c.index), c.to) << c.index;
        EXPECT_EQ(platform::substringFromIndex(text, c.index), c.from) << c.index;
    }
}

// Leading whitespace is skipped and the longest leading number is read. Text without one gives 0,
// "1.2.3" stops at its second point, and an exponent beyond the double range gives infinity.
TEST(NumericText, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5", 1.5},    {"  -12", -12}, {"+3", 3},
        {"2.5abc", 2.5}, {"abc", 0},     {"", 0},
        {"1e3", 1000},   {".5", 0.5},    {"1.2.3", 1.2},
        {"-", 0},        {"\t7", 7},     {"1e400", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::doubleValueOfString(c.text), c.value) << c.text;
}

// A German numeric locale makes the C library's decimal separator a comma. Both conversions run
// while that locale is active, and it is set back to "C" before the checks, so later tests run
// under the default.
TEST(NumericText, ReadsAPointWhateverTheProcessLocale) {
    const char* german[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* set = nullptr;
    for (const char* name : german) {
        // setlocale returns null for a name that isn't installed; the names are tried in order and
        // the first accepted one is kept.
        if ((set = std::setlocale(LC_NUMERIC, name))) break;
    }
    if (!set) GTEST_SKIP() << "no German locale installed";
    const double value = platform::doubleValueOfString("0.5");
    const std::string text = platform::stringWithDouble(0.5);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(text, "0.5");
}

// The values include -0.0, infinities and 5e-324, the smallest positive subnormal double. NaN is
// checked separately with isnan, because NaN never compares equal to itself.
TEST(NumericText, WritesTheShortestTextThatReadsBackExactly) {
    const double values[] = {-12,
                             12,
                             0,
                             -0.0,
                             static_cast<double>(0.1f),
                             1.0 / 3,
                             1e300,
                             5e-324,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        const std::string text = platform::stringWithDouble(value);
        const double back = platform::doubleValueOfString(text);
        // memcmp compares bits, so -0.0 must not come back as 0 even though -0.0 == 0 is true.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
    // A field shows whole numbers without a fraction.
    EXPECT_EQ(platform::stringWithDouble(-12), "-12");
    EXPECT_TRUE(
        std::isnan(platform::doubleValueOfString(platform::stringWithDouble(std::nan("")))));
}

} // namespace
