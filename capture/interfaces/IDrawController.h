#pragma once
// Drawing on a picture under review, as the screenshot service switches it:
// on when a review starts, off when it stops. Found through
// Sessions::InstanceLocator<Screenshots::Drawing::IDrawController>
// (app/core/InstanceLocator.h), null while no drawing controller exists.
// Main thread only.

namespace Corvane::Screenshots::Drawing {

class IDrawController {
public:
    virtual ~IDrawController() = default;

    // Only with a captured picture: shows the pen and raises DrawingStarted.
    virtual void EnableDrawing() = 0;
    // Hides the pen, forgets the paintable texture and raises DrawingStopped.
    virtual void DisableDrawing() = 0;
};

} // namespace Corvane::Screenshots::Drawing
