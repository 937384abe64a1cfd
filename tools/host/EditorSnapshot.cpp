#include "EditorSnapshot.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <unistd.h>
#endif

#include <memory>

namespace kavorhost
{

namespace
{
    // Where a private display's number is looked for (see PrivateDisplay::start).
    constexpr int firstPrivateDisplayNumber = 100;
    constexpr int privateDisplayNumberSpread = 800;
    constexpr int privateDisplayAttempts = 50;

    // Where the product keeps its settings, as the plug-in's framework names them.
    juce::File getProductConfigFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Vantrel Labs")
                   .getChildFile ("VNL Kavor XQ.conf");
    }

   #if ! JUCE_WINDOWS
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

   #endif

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

#if ! JUCE_WINDOWS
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
    // Display numbers from 100 up, spread by our process id: away from :0, where X clients go when
    // DISPLAY is empty (another program started beside us would otherwise find our server there
    // and lose it when we stop it), and from the low numbers desktops use. A number another server
    // holds makes Xvfb exit at once (its lock file decides, so two of us starting at the same
    // moment cannot both take it), and the next number is tried. Xvfb writes the number to our
    // pipe once it accepts clients.
    const int first = firstPrivateDisplayNumber + (int) (getpid() % privateDisplayNumberSpread);

    for (int number = first; number < first + privateDisplayAttempts; ++number)
    {
        if (! server.start (juce::StringArray { "Xvfb", ":" + juce::String (number), "-displayfd", "1",
                                                "-screen", "0", "1600x1200x24", "-nolisten", "tcp" },
                            juce::ChildProcess::wantStdOut))
        {
            errorMessage = "--editor-snapshot needs an X display, and Xvfb could not be started";
            return false;
        }

        juce::String written;
        char c = 0;

        while (written.length() < 8 && server.readProcessOutput (&c, 1) == 1 && c != '\n')
            written += c;

        if (written == juce::String (number))
        {
            setenv ("DISPLAY", (":" + written).toRawUTF8(), 1);
            return true;
        }

        stop();
    }

    errorMessage = "--editor-snapshot needs an X display, and no private one could be started";
    return false;
}

void PrivateDisplay::keepOffEveryDisplay()
{
    setenv ("DISPLAY", "no-display", 1);
}
#endif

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

#if ! JUCE_WINDOWS
namespace
{
    juce::Image readBackEditor (juce::ComponentPeer& peer, int width, int height, juce::String& errorMessage)
    {
        const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

        // On a busy machine the server may map the window well after the frames have settled.
        for (int wait = 0; wait < 100 && ! isViewable (window); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        return grabWindow (window, width, height, errorMessage);
    }
}
#else
// Windows has a desktop of its own: nothing to start.
PrivateDisplay::~PrivateDisplay() = default;

bool PrivateDisplay::start (juce::String&)
{
    return true;
}

void PrivateDisplay::keepOffEveryDisplay() {}

namespace
{
    // Copies the window's client area, child windows included, from its own device context into
    // a 32-bit top-down DIB and from there into an image.
    juce::Image grabWindow (HWND window, int width, int height, juce::String& errorMessage)
    {
        HDC windowDc = GetDC (window);

        if (windowDc == nullptr)
        {
            errorMessage = "no device context for the editor window";
            return {};
        }

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        void* bits = nullptr;
        HDC memoryDc = CreateCompatibleDC (windowDc);
        HBITMAP bitmap = CreateDIBSection (windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        juce::Image image;

        if (memoryDc != nullptr && bitmap != nullptr && bits != nullptr)
        {
            const auto previous = SelectObject (memoryDc, bitmap);

            if (BitBlt (memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY))
            {
                GdiFlush();
                image = juce::Image (juce::Image::RGB, width, height, false);
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
                const auto* source = static_cast<const juce::uint8*> (bits);

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        const auto* bgra = source + ((size_t) y * (size_t) width + (size_t) x) * 4;
                        pixels.setPixelColour (x, y, juce::Colour (bgra[2], bgra[1], bgra[0]));
                    }
            }
            else
            {
                errorMessage = "the editor window could not be read back";
            }

            SelectObject (memoryDc, previous);
        }
        else
        {
            errorMessage = "no bitmap for the editor's pixels";
        }

        if (bitmap != nullptr)
            DeleteObject (bitmap);
        if (memoryDc != nullptr)
            DeleteDC (memoryDc);
        ReleaseDC (window, windowDc);
        return image;
    }

    juce::Image readBackEditor (juce::ComponentPeer& peer, int width, int height, juce::String& errorMessage)
    {
        const auto window = (HWND) peer.getNativeHandle();

        // JUCE paints on the display's vertical blank; where that never comes (wine's DXGI has
        // none) the window stays unpainted until it is told to paint now.
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

        return grabWindow (window, width, height, errorMessage);
    }
}

#endif

bool writeEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& pngFile, int settleMs,
                          juce::String& errorMessage)
{
   #if ! JUCE_WINDOWS
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        errorMessage = "--editor-snapshot needs an X display";
        return false;
    }

    const XErrorsIgnored xErrorsIgnored;
   #endif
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
        image = readBackEditor (*peer, editor->getWidth(), editor->getHeight(), errorMessage);
    else
        errorMessage = "the editor window did not open";

    // The host closes the editor before the plug-in goes.
    editor.reset();

    return image.isValid() && writePng (image, pngFile, errorMessage);
}

} // namespace kavorhost
