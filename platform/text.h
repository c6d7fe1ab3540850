// Text at the boundary between the program and the desktop.
//
// The program's own byte strings are Mac OS Roman; platform strings (every
// std::string that a view takes or answers) are UTF-8. These functions are the
// only place where one becomes the other. Code units and lengths follow the
// desktop's string model of the program: a "character" is one UTF-16 code unit.
//
// Malformed UTF-8 is never an error: each byte that does not start a valid
// sequence reads as U+FFFD, which has no Mac OS Roman byte and so becomes '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a Mac OS Roman byte (bytes below 0x80 are ASCII).
char32_t unicodeForMacRomanByte(unsigned char byte);
// The Mac OS Roman byte of a Unicode character, or -1 when the character set
// has none. Characters below 128 answer themselves.
int macRomanByteForUnicode(std::uint32_t codePoint);

// A NUL-terminated Mac OS Roman string as a platform string; null gives "".
std::string stringWithCString(const char* macRoman);
// The same for bytes that may hold NUL.
std::string stringWithMacRoman(std::string_view macRoman);
// A platform string as Mac OS Roman bytes, one byte per character; a
// character without a Mac OS Roman byte becomes '?'.
std::string cString(std::string_view utf8);

std::u16string utf16FromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);
// Code points above U+10FFFF and surrogates become U+FFFD.
std::string utf8FromCodePoint(char32_t codePoint);
// Number of Unicode characters (code points) in a platform string.
std::size_t codePointCount(std::string_view utf8);

// String operations counted in UTF-16 code units, as the program's string
// operations count them. An index past the end is taken as the end.
std::size_t length(std::string_view utf8);
std::string substringToIndex(std::string_view utf8, std::size_t index);
std::string substringFromIndex(std::string_view utf8, std::size_t index);

// The numeric value of a text field's text: the longest leading decimal
// number after blanks, as the C library's strtod reads it in the "C" locale
// whatever the process locale; 0 when the text does not start with one.
double doubleValueOfString(std::string_view text);
// The text a field shows for a double: the shortest decimal that reads back as
// exactly the same double ("-12", "0.10000000149011612").
std::string stringWithDouble(double value);

} // namespace platform
