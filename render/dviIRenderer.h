// The renderer: the one place that sets cacheable OpenGL state, calling
// OpenGL only when a request differs from what it last sent.
#pragma once

#include <cstdint>

class dviIRenderer {
public:
    virtual ~dviIRenderer() = default;
    //! filled receives whether polygons are drawn filled.
    virtual int GetPolygonMode(bool* filled) = 0;
    //! glPopAttrib; every cache is then unknown (the restored state is not what they say).
    virtual int PopState() = 0;
    //! glPushAttrib(mask).
    virtual int PushState(uint32_t mask) = 0;
    //! glCallLists of count names, then glFlush.
    virtual int RenderDisplayLists(int count, const uint32_t* names) = 0;
    //! glScissor when the rectangle changes.
    virtual int Set2DClipExtents(int x, int y, int width, int height) = 0;
    //! glViewport when the rectangle changes.
    virtual int Set2DDisplayExtents(int x, int y, int width, int height) = 0;
    //! The light model's ambient colour (each component in [0, 1]).
    virtual int SetAmbientLight(float red, float green, float blue) = 0;
    //! Line smoothing with blending.
    virtual int SetAntiAliasing(bool on) = 0;
    virtual int SetBackFaceCulling(bool on) = 0;
    //! Fog of colour (3 floats in [0, 1]) from start to end; off checks nothing else.
    virtual int SetDepthCueing(bool on, const float* colour, float start, float end) = 0;
    //! The eight lights of a light set (a viewport id 0..4), placed by the light table.
    virtual int SetLights(bool on, int lightSet) = 0;
    //! glPolygonMode(GL_FRONT_AND_BACK, GL_FILL or GL_LINE) when the mode changes.
    virtual int SetPolygonMode(bool fill) = 0;
    virtual int SetPolygonOffset(bool on, float factor) = 0;
    virtual int Set2SidedLighting(bool on) = 0;
    virtual int SetZBuffer(bool on) = 0;
};

//! What the renderer needs of the lighting code: per light set, eight light
//! types (0 or below: no light) and the placement of one light.
class dviILightTable {
public:
    virtual ~dviILightTable() = default;
    virtual int LightType(int lightSet, int light) = 0;
    //! Positions and enables GL_LIGHT0 + light from the set's record.
    virtual void PlaceLight(int lightSet, int light) = 0;
};
