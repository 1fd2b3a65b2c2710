/*
 * Writes a plug-in's self-description as plain text: description fields, buses and the named
 * layouts it accepts. Then, after preparing it at infoSampleRate and infoBlockSize, it writes
 * latency, tail, double-precision support and the parameter table. printParameters is also called
 * on its own by the editor command to show parameters before and after the gestures.
 */
#include "InfoReport.h"

#include "BusLayouts.h"
#include "PluginInterfaces.h"
#include "TextFormat.h"

#include <cmath>

namespace
{
    void printDescription (const juce::PluginDescription& description, std::ostream& out)
    {
        // The uid is printed in hex padded to eight digits, e.g. 0x1A2B gives 00001a2b.
        out << "name: " << description.name << '\n'
            << "manufacturer: " << description.manufacturerName << '\n'
            << "category: " << description.category << '\n'
            << "version: " << description.version << '\n'
            << "uid: " << juce::String::toHexString (description.uniqueId).paddedLeft ('0', 8) << '\n'
            << "identifier: " << description.createIdentifierString() << '\n'
            << "format: " << description.pluginFormatName << '\n'
            << "is instrument: " << (description.isInstrument ? 1 : 0) << '\n';
    }

    // Buses as the plug-in declares them: direction, index, name, default layout, enabled by default, main.
    void printBuses (const juce::AudioProcessor& plugin, std::ostream& out)
    {
        // Inputs are listed before outputs; the fifth column is the default layout's channel
        // count.
        for (const auto isInput : { true, false })
        {
            for (int index = 0; index < plugin.getBusCount (isInput); ++index)
            {
                const auto& bus = *plugin.getBus (isInput, index);
                out << "bus\t" << (isInput ? "input" : "output") << '\t' << index << '\t' << bus.getName() << '\t'
                    << bus.getDefaultLayout().size() << '\t' << (bus.isEnabledByDefault() ? 1 : 0) << '\t'
                    << (bus.isMain() ? 1 : 0) << '\n';
            }
        }
    }

    void printLayouts (const juce::AudioProcessor& plugin, std::ostream& out)
    {
        for (const auto& layout : namedLayouts)
            out << "layout " << layout.name << ": "
                << (acceptsLayout (plugin, layout.mainChannels, layout.sidechainChannels) ? "yes" : "no") << '\n';
    }
}

void printParameters (juce::AudioProcessor& plugin, std::ostream& out)
{
    const auto& parameters = plugin.getParameters();
    out << "parameters: " << parameters.size() << '\n';

    for (int index = 0; index < parameters.size(); ++index)
    {
        auto& parameter = *parameters[index];
        // Columns: index, VST3 parameter ID, name, label, default, step count, automatable flag,
        // current normalised value and the plug-in's text for it. parameterIdOf throws for a
        // parameter without a VST3 ID, which ends the report.
        out << "parameter\t" << index << '\t' << parameterIdOf (parameter) << '\t' << parameter.getName (1024) << '\t'
            << parameter.getLabel() << '\t' << formatNumber (parameter.getDefaultValue()) << '\t'
            << parameter.getNumSteps() << '\t' << (parameter.isAutomatable() ? 1 : 0) << '\t'
            << formatNumber (parameter.getValue()) << '\t' << parameter.getCurrentValueAsText() << '\n';
    }
}

void printInfo (LoadedPlugin& plugin, std::ostream& out)
{
    auto& instance = *plugin.instance;
    printDescription (plugin.description, out);
    printBuses (instance, out);

    // Layout queries need an inactive plug-in; latency and tail are known once it is prepared.
    printLayouts (instance, out);

    instance.prepareToPlay (infoSampleRate, infoBlockSize);
    // An infinite tail is printed as the word "infinite" rather than as a number.
    const auto tail = instance.getTailLengthSeconds();
    out << "sample rate: " << formatNumber (infoSampleRate) << '\n'
        << "latency samples: " << instance.getLatencySamples() << '\n'
        << "tail seconds: " << (std::isinf (tail) ? std::string ("infinite") : formatNumber (tail)) << '\n'
        << "supports double precision: " << (instance.supportsDoublePrecisionProcessing() ? 1 : 0) << '\n';
    printParameters (instance, out);
    // Returns the plug-in to its unprepared state once latency, tail and parameters have been
    // read.
    instance.releaseResources();
}
