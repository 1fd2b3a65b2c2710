/*
 * Renders an audio file, optionally with a same-rate sidechain, through a freshly loaded plug-in.
 * The run can use fixed settings, parameter changes at given frames and a host bypass. runRender
 * reads and checks the inputs, fixes the bus layout and precision and restores a state file. It
 * then resolves all settings and scheduled changes before applying any, and only afterwards
 * prepares the plug-in. processBlocks splits blocks at change frames and collects the main output
 * bus in double precision. The result goes to a float WAV and optionally to raw 64-bit samples,
 * followed by a report of the settings, changes, latency and per-channel levels.
 */
#include "RenderCommand.h"

#include "AudioFiles.h"
#include "BusLayouts.h"
#include "ComponentState.h"
#include "ParameterSettings.h"
#include "PluginLoader.h"
#include "SignalLevels.h"
#include "TextFormat.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{
    // The files of one run: the main signal, how many of its channels the main bus takes, and the
    // sidechain (no channels when there is none).
    struct RenderInputs
    {
        AudioFile main;
        // 1 with mono, taking only channel 0 of the main file; otherwise every channel of it.
        int mainChannels = 0;
        // Default-constructed with no channels when no sidechain file is given, which makes every
        // sidechain loop run zero times.
        AudioFile sidechain;
    };

    // A resolved setting to apply just before the block that starts at frame.
    struct ScheduledChange
    {
        int frame = 0;
        ResolvedSetting setting;
    };

    RenderInputs readInputs (const RenderOptions& options)
    {
        RenderInputs inputs;
        inputs.main = readAudioFile (options.input);
        inputs.mainChannels = options.mono ? 1 : inputs.main.audio.getNumChannels();

        // No resampling here: --rate states the rate the file must already have.
        if (options.sampleRate && *options.sampleRate != inputs.main.sampleRate)
            throw std::runtime_error ("the input is at " + formatNumber (inputs.main.sampleRate) + " Hz, not "
                                      + formatNumber (*options.sampleRate) + " Hz: resample it first");

        if (! options.sidechain.empty())
        {
            inputs.sidechain = readAudioFile (options.sidechain);

            // The rates must match exactly, since both files feed the same blocks at one rate.
            if (inputs.sidechain.sampleRate != inputs.main.sampleRate)
                throw std::runtime_error ("the sidechain's sample rate differs from the input's");
        }

        return inputs;
    }

    // Copies one channel of a block into the plug-in's buffer; frames past the source's end stay silent.
    template <typename Sample>
    void copyIn (const juce::AudioBuffer<float>& source, int sourceChannel, int firstFrame, int frames,
                 juce::AudioBuffer<Sample>& block, int blockChannel)
    {
        auto* destination = block.getWritePointer (blockChannel);
        // Clamped to the source's remaining frames: a 1000-frame sidechain read at firstFrame 960
        // for 64 frames copies 40, and the other 24 keep the zeros from block.clear().
        const auto available = juce::jlimit (0, frames, source.getNumSamples() - firstFrame);
        const auto* samples = source.getReadPointer (sourceChannel);

        for (int frame = 0; frame < available; ++frame)
            destination[frame] = samples[firstFrame + frame];
    }

    // Blocks of at most blockSize frames; a block also ends where a change is due, so that the
    // change reaches the plug-in with the block that starts at its frame.
    template <typename Sample>
    juce::AudioBuffer<double> processBlocks (juce::AudioPluginInstance& plugin, const RenderInputs& inputs, int blockSize,
                                             const std::vector<ScheduledChange>& changes)
    {
        const auto totalFrames = inputs.main.audio.getNumSamples();
        const auto outputChannels = plugin.getChannelCountOfBus (false, 0);
        const auto sidechainChannels = inputs.sidechain.audio.getNumChannels();

        juce::AudioBuffer<double> output (outputChannels, totalFrames);
        // JUCE processes in place, so one buffer holds both the inputs and the outputs and takes
        // the larger channel count.
        juce::AudioBuffer<Sample> block (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        auto nextChange = changes.begin();

        // frames starts at 0 and then holds the last block's length, so start advances by however
        // long each block was. Trace with blockSize 256, 1000 frames and a change at 300: blocks
        // run from 0 to 256 and from 256 to 300 (44 frames); the change is then applied, and
        // blocks run from 300 to 556, 556 to 812 and 812 to 1000.
        for (int start = 0, frames = 0; start < totalFrames; start += frames)
        {
            // Applies each change due at this frame, several at one frame in their sorted order; a
            // change at frame 0 applies before the first block. Because each block ends at the
            // next change's frame, start lands on that frame.
            for (; nextChange != changes.end() && nextChange->frame == start; ++nextChange)
                nextChange->setting.apply();

            const auto blockEnd = nextChange != changes.end() ? nextChange->frame : totalFrames;
            frames = std::min (blockSize, blockEnd - start);
            // Resizes without reallocating, so blocks shortened by a change or by the end of the
            // file reuse the same memory; clear() then silences every channel.
            block.setSize (block.getNumChannels(), frames, false, false, true);
            block.clear();
            // No MIDI goes in; the buffer is emptied each block because processBlock receives it
            // by reference.
            midi.clear();

            for (int channel = 0; channel < inputs.mainChannels; ++channel)
                copyIn (inputs.main.audio, channel, start, frames, block, plugin.getChannelIndexInProcessBlockBuffer (true, 0, channel));

            for (int channel = 0; channel < sidechainChannels; ++channel)
                copyIn (inputs.sidechain.audio, channel, start, frames, block, plugin.getChannelIndexInProcessBlockBuffer (true, 1, channel));

            plugin.processBlock (block, midi);

            for (int channel = 0; channel < outputChannels; ++channel)
            {
                // Bus channels are mapped to buffer channels by the plug-in's layout, for outputs
                // as for inputs.
                const auto* samples = block.getReadPointer (plugin.getChannelIndexInProcessBlockBuffer (false, 0, channel));
                auto* destination = output.getWritePointer (channel, start);

                for (int frame = 0; frame < frames; ++frame)
                    destination[frame] = static_cast<double> (samples[frame]);
            }
        }

        return output;
    }

    // The layout must be accepted and 64-bit processing supported when asked for; otherwise the
    // run stops before any state or setting is touched.
    void configureLayoutAndPrecision (juce::AudioPluginInstance& plugin, const RenderOptions& options, const RenderInputs& inputs)
    {
        const auto sidechainChannels = inputs.sidechain.audio.getNumChannels();

        if (! plugin.setBusesLayout (makeLayout (plugin, inputs.mainChannels, sidechainChannels)))
            throw std::runtime_error ("the plug-in does not accept main " + std::to_string (inputs.mainChannels)
                                      + " channel(s) with sidechain " + std::to_string (sidechainChannels) + " channel(s)");

        if (options.doublePrecision && ! plugin.supportsDoublePrecisionProcessing())
            throw std::runtime_error ("the plug-in does not support 64-bit processing");

        plugin.setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                               : juce::AudioProcessor::singlePrecision);
    }

    void restoreStateFile (juce::AudioPluginInstance& plugin, const std::string& path)
    {
        const auto results = restoreComponentState (plugin, readBytesFile (path));

        // A refused component or controller state stops the render and reports its result code;
        // the state command only prints these codes.
        if (results.component != Steinberg::kResultOk)
            throw std::runtime_error ("IComponent::setState failed with code " + std::to_string (results.component));

        if (results.controller != Steinberg::kResultOk)
            throw std::runtime_error ("IEditController::setComponentState failed with code " + std::to_string (results.controller));
    }

    // Resolves every change before any audio runs, so that a bad name fails before files are written.
    std::vector<ScheduledChange> scheduleChanges (juce::AudioPluginInstance& plugin, const RenderOptions& options, int totalFrames)
    {
        std::vector<ScheduledChange> changes;

        for (const auto& change : options.changes)
        {
            // Frames count from the start of the main input; no block starts at or past its
            // length, so such a change could never be applied.
            if (change.frame >= totalFrames)
                throw std::runtime_error ("--change at frame " + std::to_string (change.frame) + " lies beyond the input's "
                                          + std::to_string (totalFrames) + " frames");

            // Each change is resolved here, before any of them is applied, so a bad setting fails
            // before the run starts.
            changes.push_back ({ change.frame, resolveSetting (plugin, change.setting) });
        }

        // stable_sort keeps the command-line order of changes that share a frame, and
        // processBlocks applies them in that order.
        std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
        return changes;
    }

    juce::AudioProcessorParameter& hostBypassParameter (juce::AudioProcessor& plugin)
    {
        // getBypassParameter returns null when the plug-in exposes no bypass parameter; that case
        // becomes an error.
        auto* bypass = plugin.getBypassParameter();

        if (bypass == nullptr)
            throw std::runtime_error ("the plug-in has no host bypass parameter");

        return *bypass;
    }

    juce::AudioBuffer<double> mainInputOf (const RenderInputs& inputs)
    {
        // Converts float to double for only the channels the main bus received, so the input
        // levels describe what the plug-in saw.
        juce::AudioBuffer<double> main (inputs.mainChannels, inputs.main.audio.getNumSamples());

        for (int channel = 0; channel < inputs.mainChannels; ++channel)
            for (int frame = 0; frame < main.getNumSamples(); ++frame)
                main.setSample (channel, frame, inputs.main.audio.getSample (channel, frame));

        return main;
    }

    // Peak and RMS per channel, and the RMS level change from input to output: with the plug-in's
    // make-up gain this is not its gain reduction, only what a listener hears change.
    void printLevels (const juce::AudioBuffer<double>& input, const juce::AudioBuffer<double>& output, std::ostream& out)
    {
        const auto inputLevels = measureLevels (input);
        const auto outputLevels = measureLevels (output);

        const auto print = [&out] (const char* direction, const std::vector<ChannelLevels>& levels)
        {
            for (std::size_t channel = 0; channel < levels.size(); ++channel)
                out << direction << ' ' << channel << " peak: " << formatNumber (levels[channel].peak) << '\n'
                    << direction << ' ' << channel << " rms: " << formatNumber (levels[channel].rms) << '\n'
                    << direction << ' ' << channel << " rms dB: " << formatDecibels (toDecibels (levels[channel].rms)) << '\n';
        };

        print ("input", inputLevels);
        print ("output", outputLevels);

        // Pairs channels up to the smaller of the two counts, so a mono input against a stereo
        // output gives one line. Example: an input RMS of 0.5 is -6.02 dB and an output RMS of
        // 0.25 is -12.04 dB, a change of -6.02 dB.
        for (std::size_t channel = 0; channel < std::min (inputLevels.size(), outputLevels.size()); ++channel)
            out << "level change " << channel << " dB: "
                << formatDecibels (toDecibels (outputLevels[channel].rms) - toDecibels (inputLevels[channel].rms)) << '\n';
    }

    std::string parameterName (const ResolvedSetting& setting)
    {
        // The name is limited to 1024 characters.
        return setting.parameter->getName (1024).toStdString();
    }
}

void runRender (const RenderOptions& options, std::ostream& out)
{
    const auto inputs = readInputs (options);
    const auto sampleRate = inputs.main.sampleRate;
    auto plugin = loadPlugin (options.bundle, sampleRate, options.blockSize);
    auto& instance = *plugin.instance;

    configureLayoutAndPrecision (instance, options, inputs);

    // The state is restored after the layout is fixed and before any setting, so settings and
    // scheduled changes override its values.
    if (! options.stateIn.empty())
        restoreStateFile (instance, options.stateIn);

    // All settings and all changes are resolved before any is applied, so a failing name leaves
    // the plug-in's parameters unchanged.
    std::vector<ResolvedSetting> settings;

    for (const auto& setting : options.settings)
        settings.push_back (resolveSetting (instance, setting));

    const auto changes = scheduleChanges (instance, options, inputs.main.audio.getNumSamples());

    for (const auto& setting : settings)
        setting.apply();

    // A value of 1.0 turns the host bypass on for the whole run; a plug-in without a bypass
    // parameter makes this throw.
    if (options.hostBypass)
        hostBypassParameter (instance).setValueNotifyingHost (1.0f);

    // Prepared only once the layout, precision, state, settings and bypass are in place.
    instance.prepareToPlay (sampleRate, options.blockSize);
    const auto output = options.doublePrecision ? processBlocks<double> (instance, inputs, options.blockSize, changes)
                                                : processBlocks<float> (instance, inputs, options.blockSize, changes);
    // Latency is read while the plug-in is still prepared, before releaseResources.
    const auto latency = instance.getLatencySamples();
    instance.releaseResources();

    if (! options.stateOut.empty())
        writeBytesFile (options.stateOut, readComponentState (instance));

    juce::AudioBuffer<float> wavOutput;
    // makeCopyOf narrows the double samples to float for the WAV; the raw file keeps the full
    // 64-bit values.
    wavOutput.makeCopyOf (output);
    writeFloatWav (options.output, wavOutput, sampleRate);

    if (! options.rawOutput.empty())
        writeRawFloat64 (options.rawOutput, output);

    out << "plug-in: " << plugin.description.name << '\n'
        << "sample rate: " << formatNumber (sampleRate) << '\n'
        << "block size: " << options.blockSize << '\n'
        << "precision: " << (options.doublePrecision ? 64 : 32) << '\n'
        << "main channels: " << inputs.mainChannels << '\n'
        << "sidechain channels: " << inputs.sidechain.audio.getNumChannels() << '\n'
        << "host bypass: " << (options.hostBypass ? 1 : 0) << '\n'
        << "latency samples: " << latency << '\n'
        << "frames: " << output.getNumSamples() << '\n';

    for (const auto& setting : settings)
        out << "set " << parameterName (setting) << ": " << setting.valueText() << '\n';

    for (const auto& change : changes)
        out << "change at " << change.frame << ' ' << parameterName (change.setting) << ": " << change.setting.valueText() << '\n';

    printLevels (mainInputOf (inputs), output, out);
}
