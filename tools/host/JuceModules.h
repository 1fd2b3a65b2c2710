#pragma once

// The JUCE modules the host uses, with the module settings given by the build.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
