// What the buffer manager needs of the viewport manager: drawing one regular
// viewport (and then the overlay) into the current draw buffer.
#pragma once

class dviIViewportRenderer {
public:
    virtual ~dviIViewportRenderer() = default;
    //! Renders viewport id (0..4; -1 the overlay alone), then the overlay; 0 on success.
    virtual int RenderViewport(int id) = 0;
    //! Renders regular viewport id alone (the overlay is drawn once after a batch of them).
    virtual int RenderRegularViewport(int id) = 0;
    //! Renders the overlay, if there is one.
    virtual int RenderOverlay() = 0;
};
