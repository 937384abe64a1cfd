#include "EditorSnapshot.h"


#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace kavorhost
{

namespace
{
    // Where the product keeps its settings, as the plug-in's framework names them.
    juce::File getProductConfigFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Vantrel Labs")
                   .getChildFile ("VNL Kavor XQ.conf");
    }

    int lowestSetBit (unsigned long mask)
    {
        int shift = 0;

        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        return shift;
    }

    juce::uint8 channelOf (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;

        const auto value = (pixel & mask) >> lowestSetBit (mask);
        const auto maximum = mask >> lowestSetBit (mask);
        return (juce::uint8) (value * 255 / maximum);
    }

    // Reads a window's pixels (its child windows included) from the X server.
    juce::Image grabWindow (::Window window, int width, int height, juce::String& errorMessage)
    {
        std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), &XCloseDisplay);

        if (display == nullptr)
        {
            errorMessage = "cannot open the X display";
            return {};
        }

        // XDestroyImage and XGetPixel are macros, not functions.
        struct ImageDeleter { void operator() (XImage* i) const { XDestroyImage (i); } };
        std::unique_ptr<XImage, ImageDeleter> xImage (
            XGetImage (display.get(), window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap));

        if (xImage == nullptr)
        {
            errorMessage = "the X server returned no image of the editor window";
            return {};
        }

        juce::Image image (juce::Image::RGB, width, height, false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (xImage.get(), x, y);
                pixels.setPixelColour (x, y, juce::Colour (channelOf (pixel, xImage->red_mask),
                                                           channelOf (pixel, xImage->green_mask),
                                                           channelOf (pixel, xImage->blue_mask)));
            }
        }

        return image;
    }

    // Whether the X server shows the window (mapped, and its parents too): only then does it
    // hand out the window's pixels.
    bool isViewable (::Window window)
    {
        std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), &XCloseDisplay);
        XWindowAttributes attributes {};

        return display != nullptr && XGetWindowAttributes (display.get(), window, &attributes) != 0
            && attributes.map_state == IsViewable;
    }

    // Without a window manager some of the atoms JUCE asks about do not exist, and X reports an
    // error for each. JUCE installs its forgiving X error handlers only inside a JUCEApplication,
    // which kavor-host is not, so Xlib's default handler would end the process: these harmless
    // errors are ignored while an editor runs.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    bool writePng (const juce::Image& image, const juce::File& file, juce::String& errorMessage)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            errorMessage = "cannot write " + file.getFullPathName();
            return false;
        }

        return true;
    }
}

XErrorsIgnored::XErrorsIgnored() : previous (reinterpret_cast<void (*)()> (XSetErrorHandler (ignoreXError)))
{
}

XErrorsIgnored::~XErrorsIgnored()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

void PrivateDisplay::stop()
{
    // Waiting reaps the server, so that no defunct process stays behind.
    if (server.isRunning())
        server.kill();

    server.waitForProcessToFinish (2000);
}

bool PrivateDisplay::start (juce::String& errorMessage)
{
    // The server picks a free display number itself and writes it to our pipe once it accepts
    // clients: choosing a number here raced with other servers starting at the same moment.
    if (! server.start (juce::StringArray { "Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24",
                                            "-nolisten", "tcp" }, juce::ChildProcess::wantStdOut))
    {
        errorMessage = "--editor-snapshot needs an X display, and Xvfb could not be started";
        return false;
    }

    juce::String number;
    char c = 0;

    while (number.length() < 8 && server.readProcessOutput (&c, 1) == 1 && c != '\n')
        number += c;

    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
    {
        stop();
        errorMessage = "--editor-snapshot needs an X display, and no private one could be started";
        return false;
    }

    setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
    return true;
}

int runHostTool (int argc, char** argv, int (*run) (const juce::StringArray& args, PrivateDisplay& privateDisplay))
{
    PrivateDisplay privateDisplay;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    return run (args, privateDisplay);
}

bool storeEditorScale (float scale, juce::String& errorMessage)
{
    const auto file = getProductConfigFile();
    std::unique_ptr<juce::XmlElement> root;

    if (file.existsAsFile())
    {
        root = juce::parseXML (file);

        if (root == nullptr || ! root->hasTagName ("VantrelLabs"))
        {
            errorMessage = file.getFullPathName() + " is not a settings file; left as it is";
            return false;
        }
    }
    else
    {
        root = std::make_unique<juce::XmlElement> ("VantrelLabs");
    }

    auto* section = root->getChildByName ("ui_scale");

    if (section == nullptr)
        section = root->createNewChildElement ("ui_scale");

    section->setAttribute ("scale", juce::String (scale, 2));

    if (! file.getParentDirectory().createDirectory() || ! root->writeTo (file))
    {
        errorMessage = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

bool writeEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& pngFile, int settleMs,
                          juce::String& errorMessage)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        errorMessage = "--editor-snapshot needs an X display";
        return false;
    }

    const XErrorsIgnored xErrorsIgnored;
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor == nullptr)
    {
        errorMessage = "the plug-in opened no editor";
        return false;
    }

    // A window that no window manager decorates or moves: it sits at the top left as it is.
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (false);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);

    juce::Image image;

    if (auto* peer = editor->getPeer())
    {
        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        // On a busy machine the server may map the window well after the frames have settled.
        for (int wait = 0; wait < 100 && ! isViewable (window); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        image = grabWindow (window, editor->getWidth(), editor->getHeight(), errorMessage);
    }
    else
    {
        errorMessage = "the editor window did not open";
    }

    // The host closes the editor before the plug-in goes.
    editor.reset();

    return image.isValid() && writePng (image, pngFile, errorMessage);
}

} // namespace kavorhost
