#pragma once

#include <ostream>
#include <string>
#include <vector>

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

// Parse the arguments that follow "editor"; throw std::runtime_error with a one-line message.
EditorOptions parseEditorOptions (const std::vector<std::string>& arguments);

// Opens the plug-in's editor in a window on the X display, prints the parameters, performs the
// gestures with synthesised pointer events (XTest), shows it for the given time, saves a PNG of
// the editor's area of the screen and prints the parameters again. Throws std::runtime_error.
void runEditor (const EditorOptions& options, std::ostream& out);
