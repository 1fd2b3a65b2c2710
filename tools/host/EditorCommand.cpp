/*
 * Shows a plug-in's editor on the X display, drives it with synthesised mouse input and reports
 * how its parameters changed. runEditor loads the plug-in, prints the parameters, shows the editor
 * and hands each gesture to PointerSynthesiser. PointerSynthesiser sends XTest events on its own
 * display connection and runs the JUCE message loop after each one, so the editor reacts before
 * the next arrives. The same connection then reads the editor's screen area for the PNG, and the
 * parameters are printed again.
 */
#include "EditorCommand.h"

#include "InfoReport.h"
#include "PluginLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <stdexcept>

namespace
{
    // Lets the message loop run: the plug-in's timers and X events are served by the host's run loop.
    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Pointer events through the XTest extension on a connection of our own, in screen pixels.
    class PointerSynthesiser
    {
    public:
        PointerSynthesiser() : display (XOpenDisplay (nullptr))
        {
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;

            if (display == nullptr || ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
                throw std::runtime_error ("no X display with the XTEST extension (DISPLAY unset?)");
        }

        ~PointerSynthesiser() { XCloseDisplay (display); }

        void perform (const EditorGesture& gesture, juce::Point<int> origin)
        {
            moveTo (origin.x + gesture.fromX, origin.y + gesture.fromY);
            button (true);
            constexpr int steps = 10;

            // A drag moves in ten equal steps with integer division: from (10, 10) to (110, 10) it
            // passes x = 20, 30, … 110. A click (to equals from) skips the loop, so press and
            // release happen at one point.
            for (int step = 1; step <= steps && (gesture.toX != gesture.fromX || gesture.toY != gesture.fromY); ++step)
                moveTo (origin.x + gesture.fromX + (gesture.toX - gesture.fromX) * step / steps,
                        origin.y + gesture.fromY + (gesture.toY - gesture.fromY) * step / steps);

            button (false);
            // Far enough apart that the next click is not taken as the second half of a double-click.
            pump (500);
        }

        Display* connection() const { return display; }

    private:
        void moveTo (int x, int y)
        {
            // Screen -1 is the pointer's current screen; each event is flushed and followed by
            // message-loop time so the editor sees it before the next event.
            XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
            XFlush (display);
            pump (40);
        }

        void button (bool press)
        {
            // Button 1 is the left mouse button.
            XTestFakeButtonEvent (display, 1, press ? True : False, CurrentTime);
            XFlush (display);
            pump (80);
        }

        Display* display;
    };

    // The screen's pixels in the area, as the X server shows them: the plug-in's own window included.
    void saveScreenArea (Display* display, juce::Rectangle<int> area, const std::string& path)
    {
        // Read from the root window, so whatever covers the editor's area is captured too.
        XImage* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                    static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()),
                                    AllPlanes, ZPixmap);

        if (pixels == nullptr)
            throw std::runtime_error ("cannot read the screen");

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (pixels, x, y);
                // Each channel is masked out of the pixel value and shifted down to one byte.
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> ((pixel & pixels->red_mask) >> 16),
                                                      static_cast<juce::uint8> ((pixel & pixels->green_mask) >> 8),
                                                      static_cast<juce::uint8> (pixel & pixels->blue_mask)));
            }

        XDestroyImage (pixels);

        juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        // Deleted first because a JUCE FileOutputStream opened on an existing file writes from its
        // end, which would leave the old bytes ahead of the new PNG.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            throw std::runtime_error ("cannot write " + path);
    }
}

void runEditor (const EditorOptions& options, std::ostream& out)
{
    // Created before the plug-in loads, so a missing display or XTEST is reported without loading
    // anything.
    PointerSynthesiser pointer;
    auto plugin = loadPlugin (options.bundle, infoSampleRate, infoBlockSize);
    auto& instance = *plugin.instance;

    out << "before:\n";
    printParameters (instance, out);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        throw std::runtime_error ("the plug-in has no editor");

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Half a second for the window to map and paint before its bounds are read and input arrives.
    pump (500);

    // The editor's actual screen position becomes the origin that every gesture's coordinates are
    // offset from.
    const auto area = editor->getScreenBounds();
    out << "editor: " << area.getWidth() << "x" << area.getHeight() << '\n';

    for (const auto& gesture : options.gestures)
        pointer.perform (gesture, area.getPosition());

    // The time is cut to whole milliseconds, e.g. 1.5 seconds gives 1500.
    pump (static_cast<int> (options.seconds * 1000.0));

    if (! options.screenshot.empty())
    {
        saveScreenArea (pointer.connection(), area, options.screenshot);
        out << "screenshot: " << options.screenshot << '\n';
    }

    out << "after:\n";
    printParameters (instance, out);
    // The editor goes while the plug-in still exists, and the short pump lets its window teardown
    // messages run.
    editor.reset();
    pump (100);
}
