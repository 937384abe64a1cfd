#include "DelayLine.h"

#include <algorithm>

namespace kavor
{

template <typename Sample>
BasicDelayLine<Sample>::BasicDelayLine (uint32_t capacity)
    : buffer (capacity, Sample {})
{
}

template <typename Sample>
void BasicDelayLine<Sample>::process (const Sample* in, Sample* out, int count) noexcept
{
    if (size == 0)
    {
        if (in != out)
            std::copy (in, in + count, out);

        return;
    }

    Sample* const data = buffer.data();
    int i = 0;

    // In runs up to the end of the ring, so the wrap is checked once per run, not per sample.
    while (i < count)
    {
        const int run = static_cast<int> (std::min<uint32_t> (static_cast<uint32_t> (count - i), size - position));
        Sample* const ring = data + position;

        for (int j = 0; j < run; ++j)
        {
            // Read before write: in and out may be the same sample.
            const Sample x = in[i + j];
            out[i + j] = ring[j];
            ring[j] = x;
        }

        i += run;
        position += static_cast<uint32_t> (run);

        if (position == size)
            position = 0;
    }
}

template <typename Sample>
void BasicDelayLine<Sample>::resize (uint32_t newSize, Sample fill) noexcept
{
    newSize = std::min (newSize, getCapacity());

    if (newSize == size)
        return;

    Sample* const data = buffer.data();

    // Oldest stored sample first: the ring then runs 0 .. size - 1 from oldest to newest.
    if (size > 0)
        std::rotate (data, data + position, data + size);

    if (newSize < size)
    {
        // Only the newest newSize samples survive.
        std::copy (data + (size - newSize), data + size, data);
    }
    else
    {
        std::copy_backward (data, data + size, data + newSize);
        std::fill (data, data + (newSize - size), fill);
    }

    size = newSize;
    position = 0;
}

template <typename Sample>
void BasicDelayLine<Sample>::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), Sample {});
    position = 0;
}

template class BasicDelayLine<double>;
template class BasicDelayLine<StereoFrame>;

} // namespace kavor
