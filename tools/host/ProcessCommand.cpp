/*
 * Runs an audio file, and optionally a sidechain file at the same sample rate, through a freshly
 * loaded plug-in and reports on the run. runProcess reads the inputs and loads the plug-in;
 * configure then fixes the bus layout and precision and restores state and settings, all before
 * prepareToPlay. processBlocks feeds the file in blocks of blockSize frames as 32- or 64-bit
 * samples and collects the main output bus as float. Afterwards the latency and optional state are
 * read, the output is written as a float WAV, and peak and RMS per channel are printed for input
 * and output.
 */
#include "ProcessCommand.h"

#include "AudioFiles.h"
#include "BusLayouts.h"
#include "ComponentState.h"
#include "ParameterSettings.h"
#include "PluginLoader.h"
#include "SignalLevels.h"
#include "TextFormat.h"

#include <stdexcept>

namespace
{
    // The host's inputs for one run: the main signal as the plug-in's main bus takes it and the sidechain.
    struct RunInputs
    {
        // The whole input file; only its first mainChannels channels reach the plug-in.
        const juce::AudioBuffer<float>& main;
        // 1 with mono, so only channel 0 of a multichannel file is used; otherwise every channel
        // of the file.
        int mainChannels;
        // Null when no sidechain file was given; a sidechain shorter than the main input is padded
        // with silence by copyIn.
        const juce::AudioBuffer<float>* sidechain;
    };

    // Copies one channel of a block into the plug-in's buffer; frames past the source's end stay silent.
    template <typename Sample>
    void copyIn (const juce::AudioBuffer<float>& source, int sourceChannel, int firstFrame, int frames,
                 juce::AudioBuffer<Sample>& block, int blockChannel)
    {
        auto* destination = block.getWritePointer (blockChannel);
        // Clamped so reading never passes the source's end: with 1000 source frames, firstFrame
        // 960 and frames 64, 40 frames are copied and the last 24 keep the zeros from the block's
        // clear().
        const auto available = juce::jlimit (0, frames, source.getNumSamples() - firstFrame);
        const auto* samples = source.getReadPointer (sourceChannel);

        for (int frame = 0; frame < available; ++frame)
            destination[frame] = samples[firstFrame + frame];
    }

    // Splits the main input into blocks of blockSize frames with a shorter last one (1000 frames
    // at 256 give 256, 256, 256, 232) and runs each through processBlock in Sample precision. The
    // output is as long as the main input and has as many channels as the main output bus; bus
    // channels are mapped to buffer channels through getChannelIndexInProcessBlockBuffer on both
    // sides.
    template <typename Sample>
    juce::AudioBuffer<float> processBlocks (juce::AudioPluginInstance& plugin, const RunInputs& inputs, int blockSize)
    {
        const auto totalFrames = inputs.main.getNumSamples();
        const auto outputChannels = plugin.getChannelCountOfBus (false, 0);
        // The count comes from the plug-in's second input bus, which configure set to the
        // sidechain file's channel count.
        const auto sidechainChannels = inputs.sidechain != nullptr ? plugin.getChannelCountOfBus (true, 1) : 0;

        juce::AudioBuffer<float> output (outputChannels, totalFrames);
        // JUCE processes in place, so one buffer carries the inputs in and the outputs back out
        // and needs the larger of the two channel counts.
        juce::AudioBuffer<Sample> block (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < totalFrames; start += blockSize)
        {
            const auto frames = std::min (blockSize, totalFrames - start);
            // Shrinks the buffer for a short last block without reallocating; clear() then zeroes
            // every channel, so unused inputs and any tail past a source's end are silent.
            block.setSize (block.getNumChannels(), frames, false, false, true);
            block.clear();
            // No MIDI is sent; the buffer is emptied each block because processBlock receives it
            // by reference and may leave events in it.
            midi.clear();

            for (int channel = 0; channel < inputs.mainChannels; ++channel)
                copyIn (inputs.main, channel, start, frames, block, plugin.getChannelIndexInProcessBlockBuffer (true, 0, channel));

            for (int channel = 0; channel < sidechainChannels; ++channel)
                copyIn (*inputs.sidechain, channel, start, frames, block, plugin.getChannelIndexInProcessBlockBuffer (true, 1, channel));

            plugin.processBlock (block, midi);

            for (int channel = 0; channel < outputChannels; ++channel)
            {
                const auto* samples = block.getReadPointer (plugin.getChannelIndexInProcessBlockBuffer (false, 0, channel));
                auto* destination = output.getWritePointer (channel, start);

                for (int frame = 0; frame < frames; ++frame)
                    destination[frame] = static_cast<float> (samples[frame]);
            }
        }

        return output;
    }

    // The layout has to be accepted before the precision is set. The settings are applied after
    // the state file is restored, so they take precedence over the values it restored.
    void configure (juce::AudioPluginInstance& plugin, const ProcessOptions& options, int mainChannels, int sidechainChannels)
    {
        if (! plugin.setBusesLayout (makeLayout (plugin, mainChannels, sidechainChannels)))
            throw std::runtime_error ("the plug-in does not accept main " + std::to_string (mainChannels) + " channel(s) with sidechain "
                                      + std::to_string (sidechainChannels) + " channel(s)");

        // Asking for 64-bit processing from a plug-in without double support is an error rather
        // than a fallback to 32-bit.
        if (options.doublePrecision && ! plugin.supportsDoublePrecisionProcessing())
            throw std::runtime_error ("the plug-in does not support 64-bit processing");

        plugin.setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                               : juce::AudioProcessor::singlePrecision);

        if (! options.stateIn.empty())
            restoreComponentState (plugin, readBytesFile (options.stateIn));

        applySettings (plugin, options.settings);
    }

    void printLevels (const char* direction, const juce::AudioBuffer<float>& audio, std::ostream& out)
    {
        const auto levels = measureLevels (audio);

        for (std::size_t channel = 0; channel < levels.size(); ++channel)
            out << direction << ' ' << channel << " peak: " << formatNumber (levels[channel].peak) << '\n'
                << direction << ' ' << channel << " rms: " << formatNumber (levels[channel].rms) << '\n';
    }
}

void runProcess (const ProcessOptions& options, std::ostream& out)
{
    const auto input = readAudioFile (options.input);
    const auto mainChannels = options.mono ? 1 : input.audio.getNumChannels();

    // Stays empty, with no channels, when no sidechain file is given; this makes sidechainChannels
    // 0 and the sidechain pointer null.
    AudioFile sidechain;

    if (! options.sidechain.empty())
    {
        sidechain = readAudioFile (options.sidechain);

        // The rates must match exactly; no resampling is done.
        if (sidechain.sampleRate != input.sampleRate)
            throw std::runtime_error ("the sidechain's sample rate differs from the input's");
    }

    const auto sidechainChannels = sidechain.audio.getNumChannels();
    // The plug-in is created at the input file's sample rate.
    auto plugin = loadPlugin (options.bundle, input.sampleRate, options.blockSize);
    auto& instance = *plugin.instance;

    configure (instance, options, mainChannels, sidechainChannels);
    // prepareToPlay comes only after configure, so the plug-in prepares with its final layout and
    // precision.
    instance.prepareToPlay (input.sampleRate, options.blockSize);

    const RunInputs inputs { input.audio, mainChannels, sidechainChannels > 0 ? &sidechain.audio : nullptr };
    const auto output = options.doublePrecision ? processBlocks<double> (instance, inputs, options.blockSize)
                                                : processBlocks<float> (instance, inputs, options.blockSize);
    // Latency is read while the plug-in is still prepared, before releaseResources.
    const auto latency = instance.getLatencySamples();
    instance.releaseResources();

    if (! options.stateOut.empty())
        writeBytesFile (options.stateOut, readComponentState (instance));

    writeFloatWav (options.output, output, input.sampleRate);

    // A copy of only the channels the main bus received, so the input levels describe what the
    // plug-in saw; with mono this is channel 0 alone.
    juce::AudioBuffer<float> mainInput (mainChannels, input.audio.getNumSamples());

    for (int channel = 0; channel < mainChannels; ++channel)
        mainInput.copyFrom (channel, 0, input.audio, channel, 0, input.audio.getNumSamples());

    out << "plug-in: " << plugin.description.name << '\n'
        << "sample rate: " << formatNumber (input.sampleRate) << '\n'
        << "block size: " << options.blockSize << '\n'
        << "precision: " << (options.doublePrecision ? 64 : 32) << '\n'
        << "main channels: " << mainChannels << '\n'
        << "sidechain channels: " << sidechainChannels << '\n'
        << "latency samples: " << latency << '\n'
        << "frames: " << output.getNumSamples() << '\n';
    printLevels ("input", mainInput, out);
    printLevels ("output", output, out);
}
