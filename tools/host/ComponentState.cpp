#include "ComponentState.h"

#include "ByteStream.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& plugin)
    {
        ComponentFinder finder;
        plugin.getExtensions (finder);

        if (finder.component == nullptr)
            throw std::runtime_error ("the plug-in has no VST3 component");

        return *finder.component;
    }
}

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

    // JUCE keeps the edit controller to itself; a single-component plug-in is its own controller.
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller (&component);

    if (controller == nullptr)
        throw std::runtime_error ("the plug-in's edit controller is a separate object: raw state restore needs a single-component plug-in");

    ByteStream stream (bytes);
    StateRestoreResults results;
    results.component = component.setState (&stream);
    stream.rewind();
    results.controller = controller->setComponentState (&stream);
    return results;
}

std::vector<char> readBytesFile (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);

    if (! file)
        throw std::runtime_error ("cannot read state file: " + path);

    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

void writeBytesFile (const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));

    if (! file)
        throw std::runtime_error ("cannot write state file: " + path);
}
