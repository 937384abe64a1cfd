#pragma once

#include <juce_graphics/juce_graphics.h>

/** Which of the three drawn sizes of a skin image a UI scale uses. */
enum class ImageScale
{
    percent100,
    percent125,
    percent150
};

/** The 125 % images only at exactly 1.25, the 150 % ones only at exactly 1.5: the images are drawn
    at those sizes, and any other scale falls back to the 100 % set rather than guessing. */
ImageScale imageForScale (float scale) noexcept;

/** The width of a button image's end caps at that image size: 10, 13 or 15 pixels. */
int buttonBorderFor (ImageScale) noexcept;

/** One embedded image: its PNG bytes and their count. */
struct EmbeddedImage
{
    const char* data = nullptr;
    int size = 0;

    /** Decoded once and then shared through the image cache; an empty image when it cannot be decoded. */
    juce::Image load() const;
};

/** The up and down pictures of one kind of button at one size. */
struct ButtonImages
{
    EmbeddedImage up, down;
};

/** The kinds of button picture the control looks draw. */
enum class ButtonKind
{
    standard,
    grey,
    bright,
    bigGrey
};

ButtonImages buttonImagesFor (ButtonKind, ImageScale);

/** The value display's background, behind combo boxes and editable values. */
EmbeddedImage displayImageFor (ImageScale);

/** The noise texture laid over the knobs. */
EmbeddedImage knobNoiseImage();
