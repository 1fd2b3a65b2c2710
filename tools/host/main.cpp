// zentrel-host: loads a VST3 bundle through JUCE's VST3 hosting and reports on it, renders
// audio files through it or saves and loads its state. Plain-text output; one-line errors on stderr.

#include "CommandLine.h"
#include "EditorCommand.h"
#include "InfoReport.h"
#include "JuceModules.h"
#include "RenderCommand.h"
#include "StateCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    void runCommand (const std::vector<std::string>& arguments)
    {
        if (arguments.empty())
            throw std::runtime_error ("no command given (see --help)");

        const auto& command = arguments.front();
        const std::vector<std::string> rest (arguments.begin() + 1, arguments.end());

        if (command == "--help" || command == "-h")
        {
            std::cout << usageText;
        }
        else if (command == "info")
        {
            if (rest.size() != 1)
                throw std::runtime_error ("usage: zentrel-host info <bundle.vst3>");

            auto plugin = loadPlugin (rest[0], infoSampleRate, infoBlockSize);
            printInfo (plugin, std::cout);
        }
        else if (command == "render")
        {
            runRender (parseRenderOptions (rest), std::cout);
        }
        else if (command == "state")
        {
            runState (parseStateOptions (rest), std::cout);
        }
        else if (command == "editor")
        {
            runEditor (parseEditorOptions (rest), std::cout);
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

    // A JUCE application whose whole run happens inside initialise(), on the message thread, with
    // JUCE's GUI side initialised as plug-ins expect. It then quits before the dispatch loop ever
    // runs: no work is left to posted callbacks, so nothing can hang at exit.
    class HostApplication final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "zentrel-host"; }
        const juce::String getApplicationVersion() override { return "1.0.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String&) override
        {
            std::vector<std::string> arguments;

            for (const auto& argument : getCommandLineParameterArray())
                arguments.push_back (argument.toStdString());

            setApplicationReturnValue (run (arguments));
            quit();
        }

        void shutdown() override {}

    private:
        static int run (const std::vector<std::string>& arguments)
        {
            try
            {
                runCommand (arguments);
                std::cout.flush();
                return 0;
            }
            catch (const std::exception& error)
            {
                std::cerr << "error: " << oneLine (error.what()) << std::endl;
                return 1;
            }
        }
    };
}

START_JUCE_APPLICATION (HostApplication)
