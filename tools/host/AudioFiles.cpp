/*
 * Loads and saves audio for the host tool. readAudioFile lets JUCE's basic format readers probe a
 * file's bytes and copies every frame into one float buffer with its rate. writeFloatWav replaces
 * any existing file with a float WAV through JUCE's writer, and writeRawFloat64 writes a double
 * buffer as headerless samples through std::ofstream. Each failure throws std::runtime_error
 * naming the path. All three resolve paths through fileAt, so relative paths start at the current
 * working directory.
 */
#include "AudioFiles.h"

#include "WavDiagnosis.h"

#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
    // getChildFile takes an absolute path as it is and joins a relative one onto the working
    // directory.
    juce::File fileAt (const std::string& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

AudioFile readAudioFile (const std::string& path)
{
    const auto file = fileAt (path);

    // Missing files and folders are told apart here, so the message can be more specific than the
    // generic open failure below.
    if (! file.exists())
        throw std::runtime_error ("audio file not found: " + path);

    if (file.isDirectory())
        throw std::runtime_error ("not an audio file but a folder: " + path);

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw std::runtime_error ("cannot open audio file: " + path);

    // Every basic format is tried on the contents, whatever the file's extension.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    // The JUCE stream was handed to createReaderFor, so the file is opened again as plain bytes
    // for explainUnreadableWav to describe what it holds.
    if (reader == nullptr)
    {
        std::ifstream bytes (file.getFullPathName().toStdString(), std::ios::binary);
        throw std::runtime_error ("cannot read " + path + ": " + explainUnreadableWav (bytes));
    }

    // lengthInSamples is 64-bit but AudioBuffer sizes are int, so a longer file would wrap in the
    // cast below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw std::runtime_error ("audio file too long: " + path);

    const auto frames = static_cast<int> (reader->lengthInSamples);
    AudioFile audioFile { juce::AudioBuffer<float> (static_cast<int> (reader->numChannels), frames), reader->sampleRate };

    // Fills the buffer from its first frame with all frames read from reader position 0.
    if (! reader->read (&audioFile.audio, 0, frames, 0, true, true))
        throw std::runtime_error ("cannot read the samples of: " + path);

    return audioFile;
}

void writeFloatWav (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto file = fileAt (path);

    // The old file is deleted first because JUCE's FileOutputStream opens an existing file at its
    // end and would append to it rather than overwrite it.
    if (file.exists() && ! file.deleteFile())
        throw std::runtime_error ("cannot replace output file: " + path);

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        throw std::runtime_error ("cannot create output file: " + path);

    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error ("cannot write a 32-bit float WAV to: " + path);

    // Ownership passes only once a writer exists, so on the failure path above the unique_ptr
    // still frees the stream. Releasing it here keeps it from being freed twice.
    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw std::runtime_error ("cannot write the samples to: " + path);
}

void writeRawFloat64 (const std::string& path, const juce::AudioBuffer<double>& audio)
{
    std::vector<double> interleaved;
    // Frames times channels, e.g. 1000 stereo frames gives 2000 doubles.
    interleaved.reserve (static_cast<size_t> (audio.getNumSamples() * audio.getNumChannels()));

    for (int frame = 0; frame < audio.getNumSamples(); ++frame)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            interleaved.push_back (juce::ByteOrder::swapIfBigEndian (audio.getSample (channel, frame)));

    std::ofstream file (fileAt (path).getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (interleaved.data()),
                static_cast<std::streamsize> (interleaved.size() * sizeof (double)));

    // A failed open also leaves the stream failed, so this one check covers both opening and
    // writing.
    if (! file)
        throw std::runtime_error ("cannot write raw output file: " + path);
}
