#include "CommandLine.h"

#include <optional>
#include <stdexcept>

const char* const usageText =
    "usage:\n"
    "  zentrel-host info <bundle.vst3>\n"
    "  zentrel-host process <bundle.vst3> <in.wav> <out.wav> [options]\n"
    "  zentrel-host state <bundle.vst3> <out-file>\n"
    "  zentrel-host --help\n"
    "\n"
    "info     prints the plug-in description, latency, tail, buses, accepted layouts\n"
    "         and one tab-separated row per parameter:\n"
    "         parameter <index> <id> <name> <label> <default> <steps> <automatable> <value> <text>\n"
    "process  runs the input file through the plug-in and writes the raw output\n"
    "         (32-bit float WAV, same length as the input, no latency compensation)\n"
    "  --sidechain <sc.wav>          enable the sidechain bus with this file's channels\n"
    "  --block <N>                   block size (default 512)\n"
    "  --double                      64-bit processing (fails if the plug-in lacks it)\n"
    "  --mono                        mono main bus (takes the input's first channel)\n"
    "  --set <name|index>=<0..1>     set a parameter's normalised value (repeatable)\n"
    "  --state-in <file>             restore raw component state bytes before processing\n"
    "  --state-out <file>            save raw component state bytes after processing\n"
    "         order: state-in, then --set in the given order, then processing, then state-out\n"
    "state    saves the raw component state bytes of a new instance\n";

namespace
{
    // The number the whole text spells: a partial parse such as "0.5x" is refused, not truncated.
    template <typename Number, typename Convert>
    std::optional<Number> parseWhole (const std::string& text, Convert convert)
    {
        try
        {
            std::size_t used = 0;
            const auto value = convert (text, &used);

            if (used == text.size())
                return value;
        }
        catch (const std::exception&)
        {
        }

        return std::nullopt;
    }

    double parseNormalised (const std::string& text, const std::string& option)
    {
        const auto value = parseWhole<double> (text, [] (const std::string& t, std::size_t* used) { return std::stod (t, used); });

        if (! value || ! (*value >= 0.0 && *value <= 1.0))
            throw std::runtime_error ("bad value in " + option + ": expected a normalised value from 0 to 1");

        return *value;
    }

    int parseBlockSize (const std::string& text)
    {
        const auto value = parseWhole<long> (text, [] (const std::string& t, std::size_t* used) { return std::stol (t, used, 10); });

        if (! value || *value < 1 || *value > 1 << 20)
            throw std::runtime_error ("bad block size: " + text);

        return static_cast<int> (*value);
    }

    ParameterSetting parseSetting (const std::string& text)
    {
        const auto equals = text.rfind ('=');

        if (equals == std::string::npos || equals == 0)
            throw std::runtime_error ("bad --set " + text + ": expected NAME_OR_INDEX=NORMALISED");

        return { text.substr (0, equals), parseNormalised (text.substr (equals + 1), "--set " + text) };
    }
}

ProcessOptions parseProcessOptions (const std::vector<std::string>& arguments)
{
    ProcessOptions options;
    std::vector<std::string> positional;

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        const auto value = [&]() -> const std::string&
        {
            if (i + 1 >= arguments.size())
                throw std::runtime_error ("missing value after " + argument);

            return arguments[++i];
        };

        if (argument == "--sidechain")      options.sidechain = value();
        else if (argument == "--block")     options.blockSize = parseBlockSize (value());
        else if (argument == "--double")    options.doublePrecision = true;
        else if (argument == "--mono")      options.mono = true;
        else if (argument == "--set")       options.settings.push_back (parseSetting (value()));
        else if (argument == "--state-in")  options.stateIn = value();
        else if (argument == "--state-out") options.stateOut = value();
        else if (argument.rfind ("--", 0) == 0) throw std::runtime_error ("unknown option: " + argument);
        else positional.push_back (argument);
    }

    if (positional.size() != 3)
        throw std::runtime_error ("process needs <bundle.vst3> <in.wav> <out.wav> (see --help)");

    options.bundle = positional[0];
    options.input = positional[1];
    options.output = positional[2];
    return options;
}
