// zentrel-host: loads a VST3 bundle through JUCE's VST3 hosting and reports on it, processes
// audio files through it or saves its state. Plain-text output; one-line errors on stderr.

#include "CommandLine.h"
#include "ComponentState.h"
#include "InfoReport.h"
#include "ProcessCommand.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    void requireArguments (const std::vector<std::string>& arguments, std::size_t count, const char* usage)
    {
        if (arguments.size() != count + 1)
            throw std::runtime_error (std::string ("usage: zentrel-host ") + usage);
    }

    void runCommand (const std::vector<std::string>& arguments)
    {
        const auto& command = arguments.front();

        // The message manager must exist before any plug-in is loaded; it opens no display.
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;

        if (command == "info")
        {
            requireArguments (arguments, 1, "info <bundle.vst3>");
            auto plugin = loadPlugin (arguments[1], infoSampleRate, infoBlockSize);
            printInfo (plugin, std::cout);
        }
        else if (command == "process")
        {
            runProcess (parseProcessOptions ({ arguments.begin() + 1, arguments.end() }), std::cout);
        }
        else if (command == "state")
        {
            requireArguments (arguments, 2, "state <bundle.vst3> <out-file>");
            auto plugin = loadPlugin (arguments[1], infoSampleRate, infoBlockSize);
            const auto bytes = readComponentState (*plugin.instance);
            writeBytesFile (arguments[2], bytes);
            std::cout << "state bytes: " << bytes.size() << '\n';
        }
        else
        {
            throw std::runtime_error ("unknown command: " + command + " (see --help)");
        }
    }

    std::string oneLine (std::string message)
    {
        std::replace (message.begin(), message.end(), '\n', ' ');
        return message;
    }
}

int main (int argc, char* argv[])
{
    const std::vector<std::string> arguments (argv + 1, argv + argc);

    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
    {
        std::cout << usageText;
        return 0;
    }

    try
    {
        if (arguments.empty())
            throw std::runtime_error ("no command given (see --help)");

        runCommand (arguments);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "error: " << oneLine (error.what()) << std::endl;
        return 1;
    }
}
