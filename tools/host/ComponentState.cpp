/*
 * Moves raw VST3 component state between a loaded plug-in and byte files. readComponentState
 * collects what the component writes into a ByteStream. restoreComponentState replays one buffer
 * to the component and then to its controller, and the two file helpers read and write those bytes
 * unchanged.
 */
#include "ComponentState.h"

#include "ByteStream.h"
#include "PluginInterfaces.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<char> readComponentState (juce::AudioPluginInstance& plugin)
{
    ByteStream stream;
    const auto result = componentOf (plugin).getState (&stream);

    if (result != Steinberg::kResultOk)
        throw std::runtime_error ("IComponent::getState failed with code " + std::to_string (result));

    return stream.bytes();
}

StateRestoreResults restoreComponentState (juce::AudioPluginInstance& plugin, const std::vector<char>& bytes)
{
    auto& component = componentOf (plugin);
    auto& controller = controllerOf (plugin);
    ByteStream stream (bytes);
    StateRestoreResults results;
    results.component = component.setState (&stream);
    // Rewound so the controller reads the same bytes from their start, not from wherever the
    // component's read stopped.
    stream.rewind();
    results.controller = controller.setComponentState (&stream);
    return results;
}

std::vector<char> readBytesFile (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);

    if (! file)
        throw std::runtime_error ("cannot read state file: " + path);

    // Reads to the end of the file; an empty file gives an empty vector rather than an error.
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

void writeBytesFile (const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));

    if (! file)
        throw std::runtime_error ("cannot write state file: " + path);
}
