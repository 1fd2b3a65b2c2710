/*
 * Resolves the bundle path against the working directory and checks that it exists and ends in
 * .vst3. It then scans the bundle with JUCE's VST3 format and creates an instance from the first
 * description found, at the given rate and block size. Each failure throws std::runtime_error
 * naming the bundle.
 */
#include "PluginLoader.h"

#include <stdexcept>

LoadedPlugin loadPlugin (const std::string& bundlePath, double sampleRate, int blockSize)
{
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath);

    if (! bundle.exists())
        throw std::runtime_error ("no such bundle: " + bundlePath);

    if (! bundle.hasFileExtension (".vst3"))
        throw std::runtime_error ("not a VST3 bundle (no .vst3 extension): " + bundlePath);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        throw std::runtime_error ("no VST3 plug-in found in bundle: " + bundlePath);

    juce::String error;
    // Only the first type is used when a bundle declares several.
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    // When JUCE leaves the error text empty, the message says "no instance" instead.
    if (instance == nullptr)
        throw std::runtime_error ("cannot create the plug-in from " + bundlePath + ": "
                                  + (error.isEmpty() ? juce::String ("no instance") : error).toStdString());

    return { *types[0], std::move (instance) };
}
