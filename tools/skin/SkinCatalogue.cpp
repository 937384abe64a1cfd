/*
 * Lists every file the skin generator writes, each with a routine that draws a picture or builds
 * an outline, and turns one entry into its stored bytes. entries adds the following for each
 * scale: the background, both VU faces, the up and down pictures of three button families, the big
 * grey button and the display. It then adds the knob noise texture and three outlines. Nothing is
 * drawn while the list is built; encode runs the entry's routine when the bytes are wanted.
 */
#include "SkinCatalogue.h"

#include "ControlArt.h"
#include "Outlines.h"
#include "PanelArt.h"
#include "SkinTexture.h"

namespace SkinCatalogue
{
    std::vector<Entry> entries (const juce::File& fontFile)
    {
        std::vector<Entry> list;
        // addImage leaves makeOutline empty, which is what makes encode treat the entry as a
        // picture.
        const auto addImage = [&list] (const juce::String& path, std::function<juce::Image()> draw)
        {
            list.push_back ({ path, std::move (draw), {} });
        };

        // The first two families share their stems and differ only by suffix, giving names such as
        // "button_up" + "_grey" + "_" + percent + ".png".
        struct ButtonFamily { const char* upName; const char* downName; const char* suffix; ControlArt::ButtonSet set; };
        const ButtonFamily buttonFamilies[] =
        {
            { "button_up",       "button_down",       "",      ControlArt::ButtonSet::standard },
            { "button_up",       "button_down",       "_grey", ControlArt::ButtonSet::grey },
            { "buttonBright_up", "buttonBright_down", "",      ControlArt::ButtonSet::bright },
        };

        for (int index = 0; index < SkinScale::count; ++index)
        {
            const SkinScale scale { index };
            const juce::String percent (scale.percent());
            const auto suffix = "_" + percent + ".png";

            // Each lambda captures scale by value, so every deferred draw keeps the scale of its
            // own pass through the loop.
            addImage ("background" + suffix, [scale] { return PanelArt::renderBackground (scale); });
            addImage ("vu_back_on" + suffix, [scale] { return PanelArt::renderVuFace (true, scale); });
            addImage ("vu_back_off" + suffix, [scale] { return PanelArt::renderVuFace (false, scale); });

            for (const auto& family : buttonFamilies)
            {
                // family refers into a local array that is gone once entries returns, so the
                // lambdas capture this copy of the set instead.
                const auto set = family.set;
                addImage (family.upName + juce::String (family.suffix) + suffix, [set, scale] { return ControlArt::renderButton (set, false, scale); });
                addImage (family.downName + juce::String (family.suffix) + suffix, [set, scale] { return ControlArt::renderButton (set, true, scale); });
            }

            addImage ("big_button_up_grey" + suffix, [scale] { return ControlArt::renderBigGreyButton (false, scale); });
            addImage ("big_button_down_grey" + suffix, [scale] { return ControlArt::renderBigGreyButton (true, scale); });

            // The display's 100 % picture has always been named without its scale.
            addImage (index == 0 ? juce::String ("touch_display_background.png") : "touch_display_background" + suffix,
                      [scale] { return ControlArt::renderDisplay (scale); });
        }

        // Added once, outside the scale loop, so this name carries no scale suffix.
        addImage ("Knob_Noise.png", [] { return SkinTexture::makeKnobNoise (800, 0x6b6e6fu); });

        // The font file is read only when the outline is made, not when the list is built;
        // drawImage stays empty.
        list.push_back ({ "outlines/kavor_logo.path", {}, [fontFile]
        {
            juce::MemoryBlock fontData;
            fontFile.loadFileAsData (fontData);
            return Outlines::createProductLogo (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));
        } });
        list.push_back ({ "outlines/vantrel_logo.path", {}, [] { return Outlines::createMakerLogo(); } });
        list.push_back ({ "outlines/mouse.path", {}, [] { return Outlines::createMouseOutline(); } });
        return list;
    }

    juce::MemoryBlock encode (const Entry& entry)
    {
        // An outline entry is encoded from its path; any other entry must have drawImage set,
        // since an empty std::function throws when called.
        if (entry.makeOutline != nullptr)
            return Outlines::toBinary (entry.makeOutline());

        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream (entry.drawImage(), stream);
        return stream.getMemoryBlock();
    }
}
