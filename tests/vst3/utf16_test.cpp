/*
 * Tests CopyUtf8ToUtf16 through Convert, which writes into a field pre-filled with a marker and
 * returns the text up to the first zero. The cases cover valid sequences of one to four bytes and
 * one U+FFFD for each invalid byte. They also cover truncation that keeps a terminator and never
 * splits a surrogate pair, zero fill of the unused units, and stopping at the source size or at an
 * embedded terminator.
 */
#include "Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Converts into a field of `fieldSize` units pre-filled with a marker, so the zero fill shows.
std::u16string Convert(const std::string& utf8, int fieldSize, std::u16string* wholeField = nullptr)
{
  std::u16string field(static_cast<size_t>(fieldSize), u'#');
  CopyUtf8ToUtf16(utf8.data(), static_cast<int>(utf8.size()), &field[0], fieldSize);
  if (wholeField)
    *wholeField = field;
  // c_str cuts the result at the first zero unit; the whole field, with its zero fill, is handed
  // back through wholeField.
  return std::u16string(field.c_str());
}

struct Conversion
{
  const char* name;
  std::string utf8;
  std::u16string utf16;
};
}  // namespace

TEST(Utf16, ConvertsValidUtf8)
{
  const Conversion cases[] = {
    {"empty", "", u""},
    {"ascii", "Fx|Dynamics", u"Fx|Dynamics"},
    {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
    {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
    {"four-byte as a surrogate pair", "\xF0\x9F\x8E\xB5!", u"\U0001F3B5!"},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Conversion& c : cases)
    EXPECT_EQ(Convert(c.utf8, 32), c.utf16) << c.name;
}

TEST(Utf16, EachInvalidByteBecomesOneReplacementCharacter)
{
  // Every byte of a bad sequence becomes its own replacement character: the three bytes of an
  // overlong encoding give three, and the four bytes beyond U+10FFFF give four.
  const Conversion cases[] = {
    {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
    {"lead byte never valid", "a\xC0\xFFz", u"a\uFFFD\uFFFDz"},
    {"sequence cut by a plain byte", "\xE2\x82z", u"\uFFFD\uFFFDz"},
    {"sequence cut by the end", "ab\xF0\x9F", u"ab\uFFFD\uFFFD"},
    {"overlong encoding", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Conversion& c : cases)
    EXPECT_EQ(Convert(c.utf8, 32), c.utf16) << c.name;
}

TEST(Utf16, TruncatesToTheFieldAndZeroFillsTheRest)
{
  std::u16string field;
  // Seven letters into five units keep four letters and one terminator.
  EXPECT_EQ(Convert("Zentrel", 5, &field), u"Zent");
  EXPECT_EQ(field, std::u16string(u"Zent\0", 5));

  EXPECT_EQ(Convert("ab", 6, &field), u"ab");
  EXPECT_EQ(field, std::u16string(u"ab\0\0\0\0", 6));

  // The 'a' plus a two-unit pair would need four units with the terminator, so the pair is dropped
  // whole.
  EXPECT_EQ(Convert("a\xF0\x9F\x8E\xB5", 3), u"a") << "a surrogate pair is never split";
  // A one-unit field has room only for the terminator.
  EXPECT_EQ(Convert("a", 1), u"");
}

TEST(Utf16, StopsAtTheTerminatorOrTheSourceSize)
{
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  char16_t field[8];
  CopyUtf8ToUtf16(unterminated, 3, field, 8);
  EXPECT_EQ(std::u16string(field), u"abc");

  const char embedded[] = "ab\0cd";
  // sizeof counts six bytes including the final zero, yet the conversion stops at the embedded
  // zero after "ab".
  CopyUtf8ToUtf16(embedded, sizeof(embedded), field, 8);
  EXPECT_EQ(std::u16string(field), u"ab");
}
