#pragma once

namespace kavor
{

// The static curve of a compressor channel, as the channels and the router take it.
struct CurveSettings
{
    double ratio = 4.0;          // 1.1 .. 10.9
    double knee = 0.5;           // 0 .. 1
    double threshold = 1.0;      // linear
    bool ratioSpecial = false;   // "> Infinity Ratio": the channel uses its other curve type
    bool kneeStartFlag = false;  // the model curve's knee starts at the threshold
};

} // namespace kavor
