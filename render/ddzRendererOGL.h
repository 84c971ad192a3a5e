#pragma once

#include "dviIRenderer.h"

class ddzRendererOGL : public dviIRenderer {
public:
    //! Sets the OpenGL state the caches start from; lights are placed by the table (none: no lights).
    explicit ddzRendererOGL(bool verbose, dviILightTable* lights = nullptr);

    int GetPolygonMode(bool* filled) override;
    int PopState() override;
    int PushState(uint32_t mask) override;
    int RenderDisplayLists(int count, const uint32_t* names) override;
    int Set2DClipExtents(int x, int y, int width, int height) override;
    int Set2DDisplayExtents(int x, int y, int width, int height) override;
    int SetAmbientLight(float red, float green, float blue) override;
    int SetAntiAliasing(bool on) override;
    int SetBackFaceCulling(bool on) override;
    int SetDepthCueing(bool on, const float* colour, float start, float end) override;
    int SetLights(bool on, int lightSet) override;
    int SetPolygonMode(bool fill) override;
    int SetPolygonOffset(bool on, float factor) override;
    int Set2SidedLighting(bool on) override;
    int SetZBuffer(bool on) override;

    void SetLightTable(dviILightTable* lights) { lights_ = lights; }
    int PushDepth() const { return depth_; }

private:
    //! A remembered on/off state and whether the memory can be trusted.
    struct Switch {
        bool known = true;
        bool on = false;
    };
    //! The boolean rule: call OpenGL when the request differs from a known state or the state is unknown.
    template <typename Apply>
    static void setSwitch(Switch& s, bool on, Apply apply);
    void initAntiAliasing();
    void initDepthCueing();
    void forgetEverything();

    int depth_ = 0;
    int scissor_[4] = {-1, -1, -1, -1};
    int viewport_[4] = {-1, -1, -1, -1};
    bool verbose_;
    bool scissorKnown_ = false, viewportKnown_ = false, ambientKnown_ = true;
    Switch antiAliasing_, backFaceCulling_, depthCueing_, lightsOn_, polygonsFilled_{true, true}, polygonOffset_,
        twoSided_, depthTest_;
    float ambient_[4] = {0, 0, 0, 1};
    float fogColour_[4] = {0, 0, 0, 1};
    float fogStart_ = -1.0f, fogEnd_ = 1.0f;
    float offsetFactor_ = 0.167f;
    dviILightTable* lights_;
};
