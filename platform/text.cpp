/*
 * Converts text between Mac OS Roman bytes, UTF-8 and UTF-16 by passing every character through a
 * Unicode code point. decodeUtf8 reads one code point and appendUtf8 writes one, so every
 * conversion here is a loop over one of them, plus a table lookup for Mac OS Roman. Lengths and
 * substrings count UTF-16 units by converting the whole string to UTF-16 first. Number text is
 * read in a private "C" locale and written as the shortest form that reads back exactly.
 */
#include "platform/text.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

// Unicode characters of the Mac OS Roman bytes 0x80 to 0xFF, in byte order.
// 0xDB is the euro sign (the current table) and 0xF0 the Apple logo, which
// Unicode places in the private use area at U+F8FF.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    u'\u00C4', u'\u00C5', u'\u00C7', u'\u00C9', u'\u00D1', u'\u00D6', u'\u00DC', u'\u00E1', // 80
    u'\u00E0', u'\u00E2', u'\u00E4', u'\u00E3', u'\u00E5', u'\u00E7', u'\u00E9', u'\u00E8', // 88
    u'\u00EA', u'\u00EB', u'\u00ED', u'\u00EC', u'\u00EE', u'\u00EF', u'\u00F1', u'\u00F3', // 90
    u'\u00F2', u'\u00F4', u'\u00F6', u'\u00F5', u'\u00FA', u'\u00F9', u'\u00FB', u'\u00FC', // 98
    u'\u2020', u'\u00B0', u'\u00A2', u'\u00A3', u'\u00A7', u'\u2022', u'\u00B6', u'\u00DF', // A0
    u'\u00AE', u'\u00A9', u'\u2122', u'\u00B4', u'\u00A8', u'\u2260', u'\u00C6', u'\u00D8', // A8
    u'\u221E', u'\u00B1', u'\u2264', u'\u2265', u'\u00A5', u'\u00B5', u'\u2202', u'\u2211', // B0
    u'\u220F', u'\u03C0', u'\u222B', u'\u00AA', u'\u00BA', u'\u03A9', u'\u00E6', u'\u00F8', // B8
    u'\u00BF', u'\u00A1', u'\u00AC', u'\u221A', u'\u0192', u'\u2248', u'\u2206', u'\u00AB', // C0
    u'\u00BB', u'\u2026', u'\u00A0', u'\u00C0', u'\u00C3', u'\u00D5', u'\u0152', u'\u0153', // C8
    u'\u2013', u'\u2014', u'\u201C', u'\u201D', u'\u2018', u'\u2019', u'\u00F7', u'\u25CA', // D0
    u'\u00FF', u'\u0178', u'\u2044', u'\u20AC', u'\u2039', u'\u203A', u'\uFB01', u'\uFB02', // D8
    u'\u2021', u'\u00B7', u'\u201A', u'\u201E', u'\u2030', u'\u00C2', u'\u00CA', u'\u00C1', // E0
    u'\u00CB', u'\u00C8', u'\u00CD', u'\u00CE', u'\u00CF', u'\u00CC', u'\u00D3', u'\u00D4', // E8
    u'\uF8FF', u'\u00D2', u'\u00DA', u'\u00DB', u'\u00D9', u'\u0131', u'\u02C6', u'\u02DC', // F0
    u'\u00AF', u'\u02D8', u'\u02D9', u'\u02DA', u'\u00B8', u'\u02DD', u'\u02DB', u'\u02C7', // F8
};
static_assert(kMacRomanHigh.size() == 128, "one entry per byte from 0x80 to 0xFF");

// U+FFFD stands in for each byte or unit that cannot be read, and has no Mac OS Roman byte.
constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one character starting at text[i] and advances i past it. A byte
// that does not start a well-formed sequence (stray continuation, overlong
// form, surrogate, beyond U+10FFFF, cut short) is consumed alone as U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    // Precondition: i < text.size(); every caller loops only while that holds.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;        // continuation bytes that follow the lead byte
    char32_t c;       // the bits gathered so far
    char32_t minimum; // the smallest character this length may encode
    // The lead byte's high bits give the length: 0xC3 (110xxxxx) is followed by one byte and keeps
    // its low five bits, 0x03.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short by the end of the text; for example a lone "\xC3" as the last byte.
        if (i + k >= text.size()) {
            ++i;
            return kReplacement;
        }
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // For "\xC3\xA9": (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms fail the minimum: "\xC0\x80" gathers 0, below 0x80; a four-byte form can
    // gather up to 0x1FFFFF, so the range test is needed too.
    if (c < minimum || c > 0x10FFFF || isSurrogate(c)) {
        // Only the lead byte is consumed, so the bytes after it are read again, each as its own
        // character or U+FFFD.
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    // Invalid code points are written as U+FFFD, so the output is always well-formed UTF-8.
    if (c > 0x10FFFF || isSurrogate(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// strtod reads the decimal point of LC_NUMERIC; a "C" locale object of our
// own keeps a German desktop from turning "0.5" into 0.
locale_t cLocale() {
    // Made once on first use and kept for the whole run.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

char32_t unicodeForMacRomanByte(unsigned char byte) {
    // Bytes 0x80 to 0xFF index the table from 0: byte 0x80 is entry 0.
    return byte < 0x80 ? char32_t{byte} : char32_t{kMacRomanHigh[byte - 0x80]};
}

int macRomanByteForUnicode(std::uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    // A linear search over the 128 entries; the entries are char16_t, so a code point above 0xFFFF
    // never matches and answers -1.
    for (std::size_t k = 0; k < kMacRomanHigh.size(); ++k) {
        if (kMacRomanHigh[k] == codePoint) return static_cast<int>(0x80 + k);
    }
    return -1;
}

std::string stringWithMacRoman(std::string_view macRoman) {
    std::string out;
    // Each byte becomes one to three UTF-8 bytes, so the input size is a lower bound.
    out.reserve(macRoman.size());
    for (char b : macRoman) appendUtf8(out, unicodeForMacRomanByte(static_cast<unsigned char>(b)));
    return out;
}

std::string stringWithCString(const char* macRoman) {
    // A null pointer gives "" instead of building a string_view from null.
    return macRoman ? stringWithMacRoman(macRoman) : std::string();
}

std::string cString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // decodeUtf8 advances i, so each malformed byte yields its own '?'.
        const int byte = macRomanByteForUnicode(decodeUtf8(utf8, i));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decodeUtf8(utf8, i);
        // decodeUtf8 never returns a surrogate, so every value below 0x10000 is a single unit.
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600: 0x1F600 - 0x10000 = 0xF600; its high ten bits 0x3D give D83D, its low ten
            // bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // Only a high unit followed by a low one forms a pair; a high unit at the end or before
        // anything else falls to the else branch.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit); // a lone surrogate becomes U+FFFD here
        }
    }
    return out;
}

std::string utf8FromCodePoint(char32_t codePoint) {
    std::string out;
    appendUtf8(out, codePoint);
    return out;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    // Each malformed byte counts as one character, as decodeUtf8 consumes it alone.
    for (std::size_t i = 0; i < utf8.size(); ++count) decodeUtf8(utf8, i);
    return count;
}

std::size_t length(std::string_view utf8) {
    // Characters above U+FFFF count 2 here, matching the UTF-16 index model.
    return utf16FromUtf8(utf8).size();
}

std::string substringToIndex(std::string_view utf8, std::size_t index) {
    const std::u16string units = utf16FromUtf8(utf8);
    // substr clamps an index past the end; an index inside a surrogate pair leaves a lone high
    // unit, so "a" followed by U+1F600 cut at 2 gives "a" plus U+FFFD.
    return utf8FromUtf16(std::u16string_view(units).substr(0, index));
}

std::string substringFromIndex(std::string_view utf8, std::size_t index) {
    const std::u16string units = utf16FromUtf8(utf8);
    // substr throws for a start past the size, hence the guard.
    if (index >= units.size()) return {};
    return utf8FromUtf16(std::u16string_view(units).substr(index));
}

double doubleValueOfString(std::string_view text) {
    const std::string copy(text); // strtod needs a terminating NUL
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

std::string stringWithDouble(double value) {
    char buffer[64];
    // 64 bytes are well above the longest shortest form of a double, so to_chars does not run out
    // of room here.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace platform
