#pragma once

#include <istream>
#include <string>

// Why the bytes of a file that no reader accepted are no readable WAV: what the file is instead
// ("not a WAV file: it starts with 'OggS', an Ogg file"), or what of the WAV is unsupported or
// damaged ("a WAV file with unsupported encoding: 64-bit float; ..."). One line, no path.
std::string explainUnreadableWav (std::istream& file);
