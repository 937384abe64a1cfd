#include "SkinTexture.h"

#include <cmath>
#include <vector>

namespace SkinTexture
{
    namespace
    {
        // A small, fast generator whose sequence depends on nothing but the seed (no library's version).
        class Xorshift
        {
        public:
            explicit Xorshift (std::uint32_t seed) noexcept : state (seed != 0 ? seed : 0x9e3779b9u) {}

            std::uint32_t next() noexcept
            {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                return state;
            }

            // Uniform in [-1, 1].
            float nextSigned() noexcept   { return (float) (next() >> 8) / 8388607.5f - 1.0f; }

        private:
            std::uint32_t state;
        };

        juce::uint8 clampChannel (float value) noexcept
        {
            return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (value));
        }

        // Adds delta(x, y) to the colour channels of every pixel in the area; alpha stays. Works on
        // premultiplied pixels, so a channel never exceeds its alpha.
        template <typename DeltaFunction>
        void shiftPixels (juce::Image& image, juce::Rectangle<int> area, DeltaFunction&& delta)
        {
            area = area.getIntersection (image.getBounds());
            juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

            for (int y = area.getY(); y < area.getBottom(); ++y)
            {
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                    const auto alpha = (float) p->getAlpha();

                    if (alpha <= 0.0f)
                        continue;

                    const auto d = delta (x, y) * alpha / 255.0f;
                    const auto limit = [alpha] (float v) { return juce::jmin (alpha, v); };
                    p->setARGB (p->getAlpha(),
                                clampChannel (limit ((float) p->getRed() + d)),
                                clampChannel (limit ((float) p->getGreen() + d)),
                                clampChannel (limit ((float) p->getBlue() + d)));
                }
            }
        }

        // Value noise on a lattice of cellSize pixels, smoothly interpolated, in [-1, 1].
        class LatticeNoise
        {
        public:
            LatticeNoise (int width, int height, int cellSizeToUse, std::uint32_t seed)
                : cellSize (cellSizeToUse),
                  columns (width / cellSizeToUse + 2),
                  rows (height / cellSizeToUse + 2)
            {
                Xorshift random (seed);
                values.resize ((size_t) (columns * rows));

                for (auto& v : values)
                    v = random.nextSigned();
            }

            float at (int x, int y) const noexcept
            {
                const auto fx = (float) x / (float) cellSize;
                const auto fy = (float) y / (float) cellSize;
                const auto ix = (int) fx;
                const auto iy = (int) fy;
                const auto tx = smooth (fx - (float) ix);
                const auto ty = smooth (fy - (float) iy);

                const auto top = juce::jmap (tx, value (ix, iy), value (ix + 1, iy));
                const auto bottom = juce::jmap (tx, value (ix, iy + 1), value (ix + 1, iy + 1));
                return juce::jmap (ty, top, bottom);
            }

        private:
            static float smooth (float t) noexcept   { return t * t * (3.0f - 2.0f * t); }

            float value (int ix, int iy) const noexcept
            {
                return values[(size_t) (juce::jmin (iy, rows - 1) * columns + juce::jmin (ix, columns - 1))];
            }

            int cellSize, columns, rows;
            std::vector<float> values;
        };
    }

    void addBrushedGrain (juce::Image& image, juce::Rectangle<int> area, std::uint32_t seed, float strength)
    {
        // Each row gets white noise smoothed along x (the streaks) plus a constant of its own (the
        // scratch that runs across the whole plate).
        constexpr int streakLength = 23;
        Xorshift random (seed);
        std::vector<float> rowNoise ((size_t) (image.getWidth() + streakLength));
        std::vector<std::vector<float>> streaks ((size_t) image.getHeight());

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (auto& v : rowNoise)
                v = random.nextSigned();

            const auto rowLevel = 0.6f * random.nextSigned();
            auto& streak = streaks[(size_t) y];
            streak.resize ((size_t) image.getWidth());
            float sum = 0.0f;

            for (int i = 0; i < streakLength; ++i)
                sum += rowNoise[(size_t) i];

            for (int x = 0; x < image.getWidth(); ++x)
            {
                streak[(size_t) x] = rowLevel + 1.6f * sum / (float) streakLength + 0.25f * rowNoise[(size_t) x];
                sum += rowNoise[(size_t) (x + streakLength)] - rowNoise[(size_t) x];
            }
        }

        shiftPixels (image, area, [&] (int x, int y) { return strength * juce::jlimit (-1.0f, 1.0f, streaks[(size_t) y][(size_t) x]); });
    }

    void addFineGrain (juce::Image& image, juce::Rectangle<int> area, std::uint32_t seed, float strength)
    {
        Xorshift random (seed);
        shiftPixels (image, area, [&] (int, int) { return strength * random.nextSigned(); });
    }

    juce::Image makeKnobNoise (int side, std::uint32_t seed)
    {
        // Soft mottling, grain and a fine speckle, like the bead-blasted surface of a cast knob. A knob shows
        // only the texture's top-left corner, about 100 to 160 pixels, so the largest features stay small.
        const LatticeNoise coarse (side, side, 19, seed);
        const LatticeNoise medium (side, side, 6, seed * 3u + 1u);
        const LatticeNoise fine (side, side, 2, seed * 7u + 5u);
        Xorshift speckle (seed * 13u + 11u);

        // Few grey levels keep the file small; at the 8 % opacity it is drawn with, no step is visible.
        constexpr float levels = 24.0f;
        juce::Image image (juce::Image::RGB, side, side, false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                const auto n = 0.35f * coarse.at (x, y) + 0.35f * medium.at (x, y) + 0.2f * fine.at (x, y) + 0.25f * speckle.nextSigned();
                const auto level = std::round (juce::jlimit (0.0f, 1.0f, 0.5f + 0.55f * n) * (levels - 1.0f)) / (levels - 1.0f);
                const auto grey = clampChannel (level * 255.0f);
                data.setPixelColour (x, y, juce::Colour (grey, grey, grey));
            }
        }

        return image;
    }
}
