#pragma once

// Copies UTF-8 text into a fixed-size UTF-16 field, as the VST3 records and strings need it.
// Reads `source` up to its terminator or `sourceSize` bytes, whichever comes first. Writes at most
// `destSize` units including the terminator, never splits a surrogate pair, and zero-fills the rest of
// `dest`. A byte sequence that is not valid UTF-8 becomes U+FFFD, one per offending byte.
void CopyUtf8ToUtf16(const char* source, int sourceSize, char16_t* dest, int destSize);
