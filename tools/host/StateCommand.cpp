/*
 * Saves or loads a plug-in's raw component state with a freshly loaded instance, created at the
 * same rate and block size as the info report.
 */
#include "StateCommand.h"

#include "ComponentState.h"
#include "InfoReport.h"
#include "PluginLoader.h"

void runState (const StateOptions& options, std::ostream& out)
{
    auto plugin = loadPlugin (options.bundle, infoSampleRate, infoBlockSize);
    auto& instance = *plugin.instance;

    // Without load, the state a new instance starts with is written as it is.
    if (! options.load)
    {
        const auto bytes = readComponentState (instance);
        writeBytesFile (options.file, bytes);
        out << "state bytes: " << bytes.size() << '\n';
        return;
    }

    const auto bytes = readBytesFile (options.file);
    // The result codes are printed but never checked, so a refused state still reaches the save
    // below.
    const auto results = restoreComponentState (instance, bytes);
    out << "state bytes: " << bytes.size() << '\n'
        << "setState result: " << results.component << '\n'
        << "setComponentState result: " << results.controller << '\n';

    if (! options.saveAfterLoad.empty())
    {
        const auto saved = readComponentState (instance);
        writeBytesFile (options.saveAfterLoad, saved);
        out << "saved state bytes: " << saved.size() << '\n';
    }
}
