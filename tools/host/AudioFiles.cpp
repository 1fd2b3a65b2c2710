#include "AudioFiles.h"

#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
    juce::File fileAt (const std::string& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

AudioFile readAudioFile (const std::string& path)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (fileAt (path)));

    if (reader == nullptr)
        throw std::runtime_error ("cannot read audio file: " + path);

    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw std::runtime_error ("audio file too long: " + path);

    const auto frames = static_cast<int> (reader->lengthInSamples);
    AudioFile file { juce::AudioBuffer<float> (static_cast<int> (reader->numChannels), frames), reader->sampleRate };

    if (! reader->read (&file.audio, 0, frames, 0, true, true))
        throw std::runtime_error ("cannot read the samples of: " + path);

    return file;
}

void writeFloatWav (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto file = fileAt (path);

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

    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw std::runtime_error ("cannot write the samples to: " + path);
}

void writeRawFloat64 (const std::string& path, const juce::AudioBuffer<double>& audio)
{
    std::vector<double> interleaved;
    interleaved.reserve (static_cast<size_t> (audio.getNumSamples() * audio.getNumChannels()));

    for (int frame = 0; frame < audio.getNumSamples(); ++frame)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            interleaved.push_back (juce::ByteOrder::swapIfBigEndian (audio.getSample (channel, frame)));

    std::ofstream file (fileAt (path).getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (interleaved.data()),
                static_cast<std::streamsize> (interleaved.size() * sizeof (double)));

    if (! file)
        throw std::runtime_error ("cannot write raw output file: " + path);
}
