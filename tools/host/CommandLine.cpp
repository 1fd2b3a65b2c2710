/*
 * Turns the arguments of the render, state and editor subcommands into RenderOptions, StateOptions
 * and EditorOptions, and holds the help text. Each parse function gives splitArguments a lambda
 * that recognises its own "--" options and pulls their values; the remaining words are collected
 * as positionals and counted afterwards. Numbers are checked against fixed bounds. Any malformed
 * value, unknown option, missing value or wrong positional count throws std::runtime_error quoting
 * the offending text. Parameter names and values from --set and --change stay as text here.
 */
#include "CommandLine.h"

#include "NumberParsing.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

// Nothing derives the parsers below from this text, so any option added or changed there has to be
// described here by hand.
const char* const usageText =
    "usage:\n"
    "  zentrel-host info <bundle.vst3>\n"
    "  zentrel-host render <bundle.vst3> <in.wav> <out.wav> [options]\n"
    "  zentrel-host state save <bundle.vst3> <file>\n"
    "  zentrel-host state load <bundle.vst3> <file> [--save <file2>]\n"
    "  zentrel-host editor <bundle.vst3> [--click X,Y] [--drag X1,Y1:X2,Y2] [--seconds S] [--screenshot file.png]\n"
    "  zentrel-host --help\n"
    "\n"
    "info     prints the plug-in description, latency, tail, buses, accepted layouts\n"
    "         and one tab-separated row per parameter:\n"
    "         parameter <index> <id> <name> <label> <default> <steps> <automatable> <value> <text>\n"
    "render   runs the input file (WAV of 8 to 32-bit PCM or 32-bit float, or AIFF) through\n"
    "         the plug-in and writes the raw output (32-bit float WAV, same length as the\n"
    "         input, no latency compensation);\n"
    "         prints the levels of every channel and the RMS level change in dB\n"
    "  --rate <Hz>                   process at this rate (the input file must have it)\n"
    "  --block <N>                   block size (default 512)\n"
    "  --double                      64-bit processing (fails if the plug-in lacks it)\n"
    "  --mono                        mono main bus (takes the input's first channel)\n"
    "  --sidechain <sc.wav>          enable the sidechain bus with this file's channels\n"
    "  --set <name|index>=<value>    set a parameter before processing (repeatable). The name as\n"
    "                                info lists it, letter case ignored, or its index. The value:\n"
    "                                a plain value in the parameter's unit, with or without the\n"
    "                                unit (\"Input Gain=-6\", \"Input Gain=-6 dB\", \"Mix=50 %\"); a\n"
    "                                stepped parameter's text (\"Time Constant=0.4ms - 2sec\") or\n"
    "                                step number; or norm:<0 to 1>, a normalised value. Values\n"
    "                                outside the range are refused, not clamped; the plug-in\n"
    "                                receives them as JUCE's 32-bit normalised values\n"
    "  --change <name|index>=<value>@<frame>\n"
    "                                set a parameter with the block that starts at the frame\n"
    "  --host-bypass                 switch the host bypass parameter on (a plug-in parameter of\n"
    "                                the same name wins over it in --set and --change)\n"
    "  --state-in <file>             restore raw component state bytes before processing\n"
    "  --state-out <file>            save raw component state bytes after processing\n"
    "  --raw-out <file>              also write the output as interleaved little-endian float64\n"
    "         order: state-in, --set in the given order, host bypass, then processing, then state-out\n"
    "state    save: writes the raw component state bytes of a new instance\n"
    "         load: restores them into a new instance and prints both result codes\n"
    "               (0 = ok); --save writes the state that instance then has\n"
    "editor   opens the editor in a window on the X display, prints the parameters, clicks or\n"
    "         drags at editor pixels (synthesised with XTest, in the given order), shows it for\n"
    "         S seconds (default 1), saves a PNG of its area of the screen, prints the parameters again\n";

namespace
{
    int parseCount (const std::string& text, long minimum, long maximum, const std::string& what)
    {
        // Any text that parseWholeNumber rejects becomes one error naming what was being parsed.
        // The callers' bounds fit in int, so the cast cannot overflow.
        const auto value = parseWholeNumber (text, minimum, maximum);

        if (! value)
            throw std::runtime_error ("bad " + what + ": " + text);

        return static_cast<int> (*value);
    }

    double parseRate (const std::string& text)
    {
        const auto value = parseNumber (text);

        // Written as a negated range test so that NaN also fails, since every comparison with NaN
        // is false; "0" and "2e6" are refused as well.
        if (! value || ! (*value >= 1.0 && *value <= 1.0e6))
            throw std::runtime_error ("bad sample rate: " + text);

        return *value;
    }

    // NAME_OR_INDEX=VALUE; the name may itself contain '=' signs, the value may not.
    ParameterSetting parseSetting (const std::string& text, const std::string& option)
    {
        // Splitting at the last '=' lets the name contain '=': "a=b=3" gives name "a=b" and value
        // "3".
        const auto equals = text.rfind ('=');

        // Refuses text with no '=', with an empty name ("=3") or with an empty value ("Mix=").
        if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
            throw std::runtime_error ("bad " + option + " " + text + ": expected NAME_OR_INDEX=VALUE");

        return { option, text, text.substr (0, equals), text.substr (equals + 1) };
    }

    ParameterChange parseChange (const std::string& text)
    {
        // The frame follows the last '@': "Mix=50 %@48000" gives name "Mix", value "50 %" and
        // frame 48000.
        const auto at = text.rfind ('@');

        if (at == std::string::npos)
            throw std::runtime_error ("bad --change " + text + ": expected NAME_OR_INDEX=VALUE@FRAME");

        auto setting = parseSetting (text.substr (0, at), "--change");
        // The setting keeps the whole argument, including "@frame", rather than just the part
        // before it.
        setting.text = text;
        return { setting, parseCount (text.substr (at + 1), 0, std::numeric_limits<int>::max(), "frame in --change " + text) };
    }

    EditorGesture parseGesture (const std::string& text, bool drag)
    {
        EditorGesture gesture;
        char end = 0;
        // The trailing %c catches extra characters: "10,20x" fills 3 fields and is refused, while
        // "10,20" fills 2.
        const int fields = drag ? std::sscanf (text.c_str(), "%d,%d:%d,%d%c", &gesture.fromX, &gesture.fromY, &gesture.toX, &gesture.toY, &end)
                                : std::sscanf (text.c_str(), "%d,%d%c", &gesture.fromX, &gesture.fromY, &end);

        if (fields != (drag ? 4 : 2))
            throw std::runtime_error ("bad " + std::string (drag ? "--drag " : "--click ") + text
                                      + (drag ? ": expected X1,Y1:X2,Y2" : ": expected X,Y"));

        // A click is stored as a drag that ends where it starts.
        if (! drag)
        {
            gesture.toX = gesture.fromX;
            gesture.toY = gesture.fromY;
        }

        return gesture;
    }

    // Walks the arguments: options through handleOption (which may take the next argument), the rest as positionals.
    template <typename HandleOption>
    std::vector<std::string> splitArguments (const std::vector<std::string>& arguments, HandleOption handleOption)
    {
        std::vector<std::string> positional;

        for (std::size_t i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];

            // Only options that take a value call this. It advances i so that the value is not
            // seen again as a positional, and it throws when the option is the last argument.
            const auto value = [&]() -> const std::string&
            {
                if (i + 1 >= arguments.size())
                    throw std::runtime_error ("missing value after " + argument);

                return arguments[++i];
            };

            // This is a prefix test, so "-x" counts as a positional. A value that starts with "--"
            // is still taken as a value, because value() consumes it before the loop reaches it.
            if (argument.rfind ("--", 0) != 0)
                positional.push_back (argument);
            else if (! handleOption (argument, value))
                throw std::runtime_error ("unknown option: " + argument);
        }

        return positional;
    }
}

RenderOptions parseRenderOptions (const std::vector<std::string>& arguments)
{
    RenderOptions options;

    // Because value is passed in uncalled, flags such as --double leave the next argument for the
    // loop.
    const auto positional = splitArguments (arguments, [&options] (const std::string& option, auto value)
    {
        // A repeated single-valued option keeps its last value, while --set and --change
        // accumulate in the order given.
        if (option == "--rate")              options.sampleRate = parseRate (value());
        else if (option == "--block")        options.blockSize = parseCount (value(), 1, 1L << 20, "block size");
        else if (option == "--double")       options.doublePrecision = true;
        else if (option == "--mono")         options.mono = true;
        else if (option == "--sidechain")    options.sidechain = value();
        else if (option == "--set")          options.settings.push_back (parseSetting (value(), "--set"));
        else if (option == "--change")       options.changes.push_back (parseChange (value()));
        else if (option == "--host-bypass")  options.hostBypass = true;
        else if (option == "--state-in")     options.stateIn = value();
        else if (option == "--state-out")    options.stateOut = value();
        else if (option == "--raw-out")      options.rawOutput = value();
        else return false;

        return true;
    });

    if (positional.size() != 3)
        throw std::runtime_error ("render needs <bundle.vst3> <in.wav> <out.wav> (see --help)");

    options.bundle = positional[0];
    options.input = positional[1];
    options.output = positional[2];
    return options;
}

StateOptions parseStateOptions (const std::vector<std::string>& arguments)
{
    StateOptions options;

    const auto positional = splitArguments (arguments, [&options] (const std::string& option, auto value)
    {
        // --save is the only option state accepts; anything else is reported as unknown.
        if (option != "--save")
            return false;

        options.saveAfterLoad = value();
        return true;
    });

    const auto usage = std::string ("usage: zentrel-host state save <bundle.vst3> <file> | state load <bundle.vst3> <file> [--save <file2>]");

    // The first positional picks the action, so "state load b.vst3 f" yields load, bundle b.vst3
    // and file f.
    if (positional.size() != 3 || (positional[0] != "save" && positional[0] != "load"))
        throw std::runtime_error (usage);

    options.load = positional[0] == "load";

    // --save only makes sense after a load; passing it with save is an error rather than being
    // ignored.
    if (! options.load && ! options.saveAfterLoad.empty())
        throw std::runtime_error ("--save belongs to state load; " + usage);

    options.bundle = positional[1];
    options.file = positional[2];
    return options;
}

EditorOptions parseEditorOptions (const std::vector<std::string>& arguments)
{
    EditorOptions options;

    const auto positional = splitArguments (arguments, [&options] (const std::string& option, auto value)
    {
        if (option == "--click")            options.gestures.push_back (parseGesture (value(), false));
        else if (option == "--drag")        options.gestures.push_back (parseGesture (value(), true));
        else if (option == "--screenshot")  options.screenshot = value();
        else if (option == "--seconds")
        {
            const auto& text = value();
            const auto seconds = parseNumber (text);

            // Accepts 0 to 3600 seconds; NaN fails the negated test.
            if (! seconds || ! (*seconds >= 0.0 && *seconds <= 3600.0))
                throw std::runtime_error ("bad --seconds " + text);

            options.seconds = *seconds;
        }
        else return false;

        return true;
    });

    // Exactly one positional, the bundle, is allowed; every gesture comes from options.
    if (positional.size() != 1)
        throw std::runtime_error ("usage: zentrel-host editor <bundle.vst3> [--click X,Y] [--drag X1,Y1:X2,Y2] [--seconds S] [--screenshot file.png]");

    options.bundle = positional[0];
    return options;
}
