#include "ParameterSettings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace
{
    bool isIndex (const std::string& text)
    {
        return ! text.empty() && text.size() < 10
               && std::all_of (text.begin(), text.end(), [] (unsigned char c) { return std::isdigit (c) != 0; });
    }
}

juce::AudioProcessorParameter& findParameter (juce::AudioProcessor& plugin, const std::string& nameOrIndex)
{
    const auto& parameters = plugin.getParameters();

    if (isIndex (nameOrIndex))
    {
        const auto index = std::stoi (nameOrIndex);

        if (index >= parameters.size())
            throw std::runtime_error ("no parameter with index " + nameOrIndex);

        return *parameters[index];
    }

    std::vector<int> matches;

    for (int index = 0; index < parameters.size(); ++index)
        if (parameters[index]->getName (1024).toStdString() == nameOrIndex)
            matches.push_back (index);

    if (matches.empty())
        throw std::runtime_error ("no parameter named \"" + nameOrIndex + "\"");

    if (matches.size() > 1)
    {
        std::string indices;

        for (const auto index : matches)
            indices += (indices.empty() ? "" : ", ") + std::to_string (index);

        throw std::runtime_error ("parameter name \"" + nameOrIndex + "\" is shared by indices " + indices + ": use the index");
    }

    return *parameters[matches.front()];
}

ResolvedSetting resolveSetting (juce::AudioProcessor& plugin, const ParameterSetting& setting)
{
    auto& parameter = findParameter (plugin, setting.parameter);
    const auto value = setting.normalisedValue ? static_cast<float> (*setting.normalisedValue)
                                               : parameter.getValueForText (setting.valueText);
    return { &parameter, value };
}
