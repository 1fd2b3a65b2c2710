/*
 * Turns a command-line NAME_OR_INDEX=VALUE into a parameter pointer and a normalised float.
 * resolveSetting finds the JUCE parameter, reaches the plug-in's edit controller and looks up the
 * VST3 ParameterInfo by the parameter's ID. It builds a ParameterDescription from the controller's
 * plain values at normalised 0 and 1 and from the parameter's step texts, then lets
 * parseParameterValue read the value. Any failure on that path is rethrown with the option and its
 * argument in front.
 */
#include "ParameterSettings.h"

#include "ParameterValues.h"
#include "PluginInterfaces.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace
{
    bool isIndex (const std::string& text)
    {
        // At most nine digits, so std::stoi below cannot overflow an int.
        return ! text.empty() && text.size() < 10
               && std::all_of (text.begin(), text.end(), [] (unsigned char c) { return std::isdigit (c) != 0; });
    }

    std::string nameOf (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.getName (1024).toStdString();
    }

    Steinberg::Vst::ParameterInfo infoOf (Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id)
    {
        Steinberg::Vst::ParameterInfo info {};

        // A linear search by ID; an index whose getParameterInfo call fails is skipped.
        for (Steinberg::int32 index = 0; index < controller.getParameterCount(); ++index)
            if (controller.getParameterInfo (index, info) == Steinberg::kResultOk && info.id == id)
                return info;

        throw std::runtime_error ("the plug-in's edit controller lists no parameter with ID " + std::to_string (id));
    }

    bool isHostBypass (juce::AudioPluginInstance& plugin, const juce::AudioProcessorParameter& parameter)
    {
        return &parameter == plugin.getBypassParameter();
    }

    std::string knownNames (juce::AudioPluginInstance& plugin)
    {
        std::string names;

        // The host bypass and unnamed parameters are left out of the names offered.
        for (const auto* parameter : plugin.getParameters())
            if (! isHostBypass (plugin, *parameter) && ! nameOf (*parameter).empty())
                names += (names.empty() ? "\"" : ", \"") + nameOf (*parameter) + "\"";

        return names;
    }

    juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& plugin, const std::string& nameOrIndex)
    {
        const auto& parameters = plugin.getParameters();

        if (isIndex (nameOrIndex))
        {
            const auto index = std::stoi (nameOrIndex);

            // The index is never negative, since isIndex admits digits only; e.g. "7" with five
            // parameters is refused with "the indices run from 0 to 4".
            if (index >= parameters.size())
                throw std::runtime_error ("no parameter with index " + nameOrIndex + "; the indices run from 0 to "
                                          + std::to_string (parameters.size() - 1));

            return *parameters[index];
        }

        // Only the wanted name is trimmed; the plug-in's names are compared as reported, ignoring
        // letter case.
        const auto wanted = juce::String (nameOrIndex).trim();
        std::vector<int> matches;

        for (int index = 0; index < parameters.size(); ++index)
            if (parameters[index]->getName (1024).equalsIgnoreCase (wanted))
                matches.push_back (index);

        // The host bypass is dropped only from a tie, so a name that only the bypass has still
        // finds the bypass.
        if (matches.size() > 1)
            matches.erase (std::remove_if (matches.begin(), matches.end(),
                                           [&] (int index) { return isHostBypass (plugin, *parameters[index]); }),
                           matches.end());

        if (matches.empty())
            throw std::runtime_error ("no parameter named \"" + nameOrIndex + "\"; the names are " + knownNames (plugin)
                                      + (plugin.getBypassParameter() != nullptr ? ", and the host bypass is --host-bypass" : ""));

        // Two of the plug-in's own parameters with one name cannot be told apart by name, so the
        // message lists their indices.
        if (matches.size() > 1)
        {
            std::string indices;

            for (const auto index : matches)
                indices += (indices.empty() ? "" : ", ") + std::to_string (index);

            throw std::runtime_error ("parameter name \"" + nameOrIndex + "\" is shared by indices " + indices + ": use the index");
        }

        return *parameters[matches.front()];
    }

    ParameterDescription describe (juce::AudioProcessorParameter& parameter, const Steinberg::Vst::ParameterInfo& info,
                                   Steinberg::Vst::IEditController& controller)
    {
        const auto atZero = controller.normalizedParamToPlain (info.id, 0.0);
        const auto atOne = controller.normalizedParamToPlain (info.id, 1.0);
        ParameterDescription description;
        description.name = nameOf (parameter).empty() ? "parameter " + std::to_string (parameter.getParameterIndex()) : nameOf (parameter);
        description.unit = parameter.getLabel().toStdString();
        description.stepCount = std::max (0, static_cast<int> (info.stepCount));
        // min and max keep the range ordered when the plug-in maps normalised 0 to the larger
        // plain value.
        description.plainMinimum = std::min (atZero, atOne);
        description.plainMaximum = std::max (atZero, atOne);
        description.readOnly = (info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) != 0;

        // Only a stepped parameter with a listable number of steps offers texts to choose from.
        constexpr int mostStepTexts = 1024;

        // Step k's text is the one for k / stepCount; e.g. stepCount 4 gives five texts at 0,
        // 0.25, 0.5, 0.75 and 1. Above 1024 steps stepTexts stays empty and the value can only be
        // a number.
        if (description.stepCount > 0 && description.stepCount <= mostStepTexts)
            for (int step = 0; step <= description.stepCount; ++step)
                description.stepTexts.push_back (
                    parameter.getText (static_cast<float> (step) / static_cast<float> (description.stepCount), 1024).toStdString());

        return description;
    }
}

ResolvedSetting resolveSetting (juce::AudioPluginInstance& plugin, const ParameterSetting& setting)
{
    try
    {
        auto& parameter = findParameter (plugin, setting.parameter);
        auto& controller = controllerOf (plugin);
        const auto info = infoOf (controller, parameterIdOf (parameter));
        const auto value = parseParameterValue (describe (parameter, info, controller), setting.value);
        // A plain value goes through the controller's plainParamToNormalized; the clamp keeps the
        // float within 0 to 1 whatever the conversion returns.
        const auto normalised = value.normalised ? value.value : controller.plainParamToNormalized (info.id, value.value);
        return { &parameter, static_cast<float> (std::clamp (normalised, 0.0, 1.0)) };
    }
    catch (const std::exception& error)
    {
        // E.g. "--set Mix=200: 200 is out of range; Mix takes 0 to 100 %".
        throw std::runtime_error (setting.option + " " + setting.text + ": " + error.what());
    }
}
