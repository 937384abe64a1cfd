#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kavorhost
{

// Stores scale as the UI scale ("ui_scale"/"scale") in the product's configuration file, which the
// plug-in reads when its editor opens. Call it before the plug-in is loaded: a loaded plug-in
// keeps the file's contents in memory. A file that exists but does not parse is left alone (false).
bool storeEditorScale (float scale, juce::String& errorMessage);

// Ignores X errors while it lives: without a window manager JUCE asks about atoms that do not
// exist, and outside a JUCEApplication Xlib's default handler would end the process for each.
class XErrorsIgnored
{
public:
    XErrorsIgnored();
    ~XErrorsIgnored();

private:
    void (*previous)();   // the handler in place before, as a plain function pointer

    JUCE_DECLARE_NON_COPYABLE (XErrorsIgnored)
};

// An X server of the process's own (Xvfb) for a snapshot taken where no display is set: started by
// start, which points DISPLAY at it, and stopped when the object goes. Start it before the plug-in
// loads, so that the plug-in's copy of JUCE finds the display too.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();

    bool start (juce::String& errorMessage);

    // For a run that needs no display: points DISPLAY at a name no X client connects to.
    static void keepOffEveryDisplay();

private:
    juce::ChildProcess server;

    void stop();

    JUCE_DECLARE_NON_COPYABLE (PrivateDisplay)
};

// The main function of the host tools: keeps a PrivateDisplay that outlives JUCE (so that no X
// connection of ours or of the plug-in sees its server go), initialises JUCE's GUI side and calls
// run with the command line's arguments.
int runHostTool (int argc, char** argv, int (*run) (const juce::StringArray& args, PrivateDisplay& privateDisplay));

// Opens the plug-in's editor as a host does (createEditorIfNeeded, in a window of its own), lets
// it run for settleMs so that its first frames pass, and writes what the window shows as a PNG.
// The plug-in draws into a window of its own inside ours, so the pixels are read back from the X
// server: this needs a display (a virtual one, such as xvfb-run's or a PrivateDisplay, will do).
bool writeEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& pngFile, int settleMs,
                          juce::String& errorMessage);

} // namespace kavorhost
