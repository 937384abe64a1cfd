#include "framework/editor/overlays/OverlayShapes.h"

namespace OverlayShapes
{
    juce::Path makeMouseOutline()
    {
        juce::Path path;
        path.setUsingNonZeroWinding (false);

        // Body 60 by 100 with an outline 4 wide; the buttons part at a third of the height.
        path.addRoundedRectangle (0.0f, 0.0f, 60.0f, 100.0f, 28.0f);
        path.addRoundedRectangle (4.0f, 4.0f, 52.0f, 92.0f, 24.0f);
        path.addRectangle (4.0f, 36.0f, 52.0f, 3.0f);
        path.addRectangle (28.5f, 4.0f, 3.0f, 32.0f);
        path.addRoundedRectangle (25.0f, 12.0f, 10.0f, 18.0f, 5.0f);
        return path;
    }

    juce::Path makeMakerLogo()
    {
        juce::Path path;
        path.setUsingNonZeroWinding (false);

        path.addEllipse (0.0f, 0.0f, 100.0f, 100.0f);
        path.addEllipse (8.0f, 8.0f, 84.0f, 84.0f);

        // The V, its right arm running on into the foot of the L.
        path.startNewSubPath (22.0f, 24.0f);
        path.lineTo (34.0f, 24.0f);
        path.lineTo (46.0f, 60.0f);
        path.lineTo (56.0f, 30.0f);
        path.lineTo (56.0f, 24.0f);
        path.lineTo (66.0f, 24.0f);
        path.lineTo (66.0f, 66.0f);
        path.lineTo (80.0f, 66.0f);
        path.lineTo (80.0f, 76.0f);
        path.lineTo (40.0f, 76.0f);
        path.closeSubPath();
        return path;
    }
}
