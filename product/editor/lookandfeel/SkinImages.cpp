/*
 * Maps a UI scale to one of three image sizes and hands out the embedded PNG resources for
 * buttons, the value display and the knob texture. Callers first turn the scale into an ImageScale
 * with imageForScale, then ask for the images of that size and call load when drawing. Each
 * EmbeddedImage is only a pointer and a byte count into the generated resource data, so building
 * and returning them costs nothing. Decoding happens in load through JUCE's image cache.
 */
#include "product/editor/lookandfeel/SkinImages.h"

#include "EmbeddedResourceData.h"

ImageScale imageForScale (float scale) noexcept
{
    // The comparison is exact, so 1.2499 or 1.3 falls through to the 100 % set.
    if (scale == 1.25f)
        return ImageScale::percent125;

    if (scale == 1.5f)
        return ImageScale::percent150;

    return ImageScale::percent100;
}

int buttonBorderFor (ImageScale imageScale) noexcept
{
    // The 100 % case breaks out to the final return, which also serves any value outside the enum.
    switch (imageScale)
    {
        case ImageScale::percent125: return 13;
        case ImageScale::percent150: return 15;
        case ImageScale::percent100: break;
    }

    return 10;
}

juce::Image EmbeddedImage::load() const
{
    // A null pointer or a non-positive size gives an empty image and never reaches the cache.
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}

namespace
{
    // The product's own resources, by their generated names.
    using namespace EmbeddedResourceData;

    // The resource names carry the size, so each kind is spelled out once per size.
    #define VNL_EMBEDDED_IMAGE(name) EmbeddedImage { name, name##Size }

    // All three sets are built by the caller before one is picked; each is only pointers and
    // sizes.
    ButtonImages imagesAt (ImageScale imageScale, ButtonImages at100, ButtonImages at125, ButtonImages at150)
    {
        switch (imageScale)
        {
            case ImageScale::percent125: return at125;
            case ImageScale::percent150: return at150;
            case ImageScale::percent100: break;
        }

        return at100;
    }
}

// Standard breaks to the final return, so it is also the result for any kind not matched above.
ButtonImages buttonImagesFor (ButtonKind kind, ImageScale imageScale)
{
    switch (kind)
    {
        case ButtonKind::grey:
            return imagesAt (imageScale,
                             { VNL_EMBEDDED_IMAGE (button_up_grey_100_png), VNL_EMBEDDED_IMAGE (button_down_grey_100_png) },
                             { VNL_EMBEDDED_IMAGE (button_up_grey_125_png), VNL_EMBEDDED_IMAGE (button_down_grey_125_png) },
                             { VNL_EMBEDDED_IMAGE (button_up_grey_150_png), VNL_EMBEDDED_IMAGE (button_down_grey_150_png) });

        case ButtonKind::bright:
            return imagesAt (imageScale,
                             { VNL_EMBEDDED_IMAGE (buttonBright_up_100_png), VNL_EMBEDDED_IMAGE (buttonBright_down_100_png) },
                             { VNL_EMBEDDED_IMAGE (buttonBright_up_125_png), VNL_EMBEDDED_IMAGE (buttonBright_down_125_png) },
                             { VNL_EMBEDDED_IMAGE (buttonBright_up_150_png), VNL_EMBEDDED_IMAGE (buttonBright_down_150_png) });

        case ButtonKind::bigGrey:
            return imagesAt (imageScale,
                             { VNL_EMBEDDED_IMAGE (big_button_up_grey_100_png), VNL_EMBEDDED_IMAGE (big_button_down_grey_100_png) },
                             { VNL_EMBEDDED_IMAGE (big_button_up_grey_125_png), VNL_EMBEDDED_IMAGE (big_button_down_grey_125_png) },
                             { VNL_EMBEDDED_IMAGE (big_button_up_grey_150_png), VNL_EMBEDDED_IMAGE (big_button_down_grey_150_png) });

        case ButtonKind::standard:
            break;
    }

    return imagesAt (imageScale,
                     { VNL_EMBEDDED_IMAGE (button_up_100_png), VNL_EMBEDDED_IMAGE (button_down_100_png) },
                     { VNL_EMBEDDED_IMAGE (button_up_125_png), VNL_EMBEDDED_IMAGE (button_down_125_png) },
                     { VNL_EMBEDDED_IMAGE (button_up_150_png), VNL_EMBEDDED_IMAGE (button_down_150_png) });
}

// Only the 100 % resource name has no size suffix. That image is also the fallback.
EmbeddedImage displayImageFor (ImageScale imageScale)
{
    switch (imageScale)
    {
        case ImageScale::percent125: return VNL_EMBEDDED_IMAGE (touch_display_background_125_png);
        case ImageScale::percent150: return VNL_EMBEDDED_IMAGE (touch_display_background_150_png);
        case ImageScale::percent100: break;
    }

    return VNL_EMBEDDED_IMAGE (touch_display_background_png);
}

// One texture is used at every scale.
EmbeddedImage knobNoiseImage()
{
    return VNL_EMBEDDED_IMAGE (Knob_Noise_png);
}

#undef VNL_EMBEDDED_IMAGE
