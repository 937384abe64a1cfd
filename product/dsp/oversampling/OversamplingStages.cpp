/*
 * Builds every stage set once and moves two pointers between them. A 2x set uses one tap count for
 * both interpolators and the decimator; a 4x set gives its longer count to the first interpolators
 * and both counts to the cascade. select retargets a pointer only when the choice's flag is set.
 * reset clears only the sets selected at the time, so it should follow select.
 */
#include "OversamplingStages.h"

namespace kavor
{

template <typename Sample>
BasicOversamplingStages<Sample>::TwoTimes::TwoTimes (int taps)
    : up (taps, 2.0),
      sidechainUp (taps, 2.0),
      down (taps)
{
}

template <typename Sample>
void BasicOversamplingStages<Sample>::TwoTimes::reset() noexcept
{
    up.reset();
    sidechainUp.reset();
    down.reset();
}

template <typename Sample>
BasicOversamplingStages<Sample>::FourTimes::FourTimes (int longerTaps, int shorterTaps)
    : upFirst (longerTaps, 2.0),
      upSecond (shorterTaps, 2.0),
      sidechainUpFirst (longerTaps, 2.0),
      sidechainUpSecond (shorterTaps, 2.0),
      down (longerTaps, shorterTaps)
{
}

template <typename Sample>
void BasicOversamplingStages<Sample>::FourTimes::reset() noexcept
{
    upFirst.reset();
    upSecond.reset();
    sidechainUpFirst.reset();
    sidechainUpSecond.reset();
    down.reset();
}

template <typename Sample>
void BasicOversamplingStages<Sample>::select (const OversamplingChoice& choice) noexcept
{
    // Any value other than taps345 and taps51 selects the 23-tap set.
    if (choice.usesTwoTimes)
        selectedTwoTimes = choice.twoTimes == TwoTimesSet::taps345 ? &twoTimes345
                         : (choice.twoTimes == TwoTimesSet::taps51 ? &twoTimes51 : &twoTimes23);

    if (choice.usesFourTimes)
        selectedFourTimes = choice.fourTimes == FourTimesSet::taps345And51 ? &fourTimes345And51 : &fourTimes51And23;
}

template <typename Sample>
void BasicOversamplingStages<Sample>::reset() noexcept
{
    // Unselected sets keep their histories, so a set selected later starts from stale state unless
    // reset runs after select.
    selectedTwoTimes->reset();
    selectedFourTimes->reset();
}

// Explicit instantiations that match the extern template declarations, so other files do not
// instantiate these members.
template class BasicOversamplingStages<double>;
template class BasicOversamplingStages<StereoFrame>;

} // namespace kavor
