/*
 * Reaches the VST3 interfaces behind a JUCE-hosted plug-in. A visitor takes the IComponent from
 * JUCE's VST3 extensions, the edit controller is queried from that same object, and a parameter's
 * VST3 ID is read from JUCE's hosted parameter.
 */
#include "PluginInterfaces.h"

#include <stdexcept>

namespace
{
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        // Only this visit is overridden, so a plug-in of another format leaves component null and
        // componentOf throws.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };
}

Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& plugin)
{
    ComponentFinder finder;
    plugin.getExtensions (finder);

    if (finder.component == nullptr)
        throw std::runtime_error ("the plug-in has no VST3 component");

    return *finder.component;
}

Steinberg::Vst::IEditController& controllerOf (juce::AudioPluginInstance& plugin)
{
    // The component holds the reference; the plug-in outlives every use of the controller.
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller (&componentOf (plugin));

    if (controller == nullptr)
        throw std::runtime_error ("the plug-in's edit controller is a separate object, which JUCE does not hand out: "
                                  "this host needs a single-component plug-in");

    return *controller;
}

Steinberg::Vst::ParamID parameterIdOf (const juce::AudioProcessorParameter& parameter)
{
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);

    if (hosted == nullptr)
        throw std::runtime_error ("parameter " + parameter.getName (1024).toStdString() + " has no VST3 parameter ID");

    // The parameter's ID string is read as a number, e.g. "1234" gives ParamID 1234.
    return static_cast<Steinberg::Vst::ParamID> (hosted->getParameterID().getLargeIntValue());
}
