#pragma once

#include <optional>
#include <string>
#include <vector>

// One NAME_OR_INDEX=VALUE of --set or --change, as given; the value is read against the
// parameter once the plug-in is loaded (ParameterSettings.h).
struct ParameterSetting
{
    std::string option;
    std::string text;
    std::string parameter;
    std::string value;
};

// A --change NAME_OR_INDEX=VALUE@FRAME: delivered with the block that starts at the frame.
struct ParameterChange
{
    ParameterSetting setting;
    int frame = 0;
};

// The arguments of the render command.
struct RenderOptions
{
    std::string bundle;
    std::string input;
    std::string output;
    std::string sidechain;
    std::string stateIn;
    std::string stateOut;
    std::string rawOutput;
    std::optional<double> sampleRate;
    int blockSize = 512;
    bool doublePrecision = false;
    bool mono = false;
    bool hostBypass = false;
    std::vector<ParameterSetting> settings;
    std::vector<ParameterChange> changes;
};

// The arguments of "state save" and "state load".
struct StateOptions
{
    bool load = false;
    std::string bundle;
    std::string file;
    std::string saveAfterLoad;
};

// One mouse gesture at points of the editor, in pixels from its top-left corner: a click (from
// equals to) or a drag from one point to the other.
struct EditorGesture
{
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// The arguments of the editor command.
struct EditorOptions
{
    std::string bundle;
    double seconds = 1.0;
    std::string screenshot;
    std::vector<EditorGesture> gestures;
};

// Parse the arguments that follow the command's name; throw std::runtime_error with a one-line message.
RenderOptions parseRenderOptions (const std::vector<std::string>& arguments);
StateOptions parseStateOptions (const std::vector<std::string>& arguments);
EditorOptions parseEditorOptions (const std::vector<std::string>& arguments);

extern const char* const usageText;
