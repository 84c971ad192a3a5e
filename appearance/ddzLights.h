// The light sets: per viewport (sets 0..4) eight OpenGL lights defined from the
// host's light table, kept so that every frame can place its viewport's lights
// again (the eight OpenGL lights are shared by all viewports of the window).
#pragma once

#include "dviIRenderer.h"

//! What the host gives for one light (all of it by reference in the host's call).
struct ddzLightDefinition {
    int kind = 0;                  // 0 from the viewer, 1, 2 positional (spot), 3, 4 directional
    float colour[4] = {1, 1, 1, 1};
    float position[4] = {0, 0, 1, 0};  // written back as defined
    int variant = 0;
    float target[3] = {0, 0, 0};
    float spotCosine3 = -1.0f, spotCosine2 = -1.0f;
    int spotMode = 0;              // 0 none, 1 no cone, 2 narrow, 3 wide
    float setScale = 1.0f;
    float origin[3] = {0, 0, 0};
    int category = 0;              // the host's light number
};

class ddzLightTable : public dviILightTable {
public:
    static constexpr int kSets = 5;
    static constexpr int kLights = 8;

    //! Marks the set's eight lights undefined, clears its summary, light 0's specular on.
    void Reset(int lightSet);
    //! Defines light index of the set in eye coordinates; the position is written back.
    int Define(int index, int lightSet, ddzLightDefinition& light);
    //! The light code (5 x kind + variant + 1; 10 for a positional light of variant 0), -1 when undefined.
    int LightType(int lightSet, int light) override;
    //! Sends every parameter of the light again and enables it. A light from the viewer stays
    //! in eye coordinates; any other light turns with the view, through the view rotation of the
    //! frame's projection (its position is about the origin).
    void PlaceLight(int lightSet, int light) override;
    //! The definitions of a set are complete: the OpenGL lights it leaves undefined are switched
    //! off, so that nothing drawn before the next frame is lit by a light the set no longer has
    //! (every frame places its viewport's set whole, through the renderer).
    void Finish(int lightSet);
    //! The summary of the set's light categories (1, 2, 4, 8); 0 for no set.
    int LightKinds(int lightSet) const { return validSet(lightSet) ? lightKinds_[lightSet] : 0; }
    //! Whether light 0 of the set has its own specular term (its colour's red is not zero).
    bool Light0Specular(int lightSet) const { return validSet(lightSet) && light0Specular_[lightSet]; }

private:
    struct Record {
        int code = -1;
        bool fromViewer = false;
        float position[4] = {0, 0, 1, 0};
        float target[3] = {0, 0, 0};
        float diffuse[4] = {0, 0, 0, 1};
        float specular[4] = {0, 0, 0, 1};
        float spotDirection[3] = {0, 0, -1};
        float spotExponent = 0, spotCutoff = 180;
        float attenuation[3] = {1, 0, 0};
    };
    static void apply(int index, const Record& r);
    static bool validSet(int lightSet) { return lightSet >= 0 && lightSet < kSets; }
    static bool valid(int lightSet, int light) { return validSet(lightSet) && light >= 0 && light < kLights; }

    Record records_[kSets][kLights];
    float setScale_[kSets] = {1, 1, 1, 1, 1};
    // Per set, as each set's records are: a viewport's summary does not mix with another's.
    int lightKinds_[kSets] = {};
    bool light0Specular_[kSets] = {true, true, true, true, true};
};

//! The process's light sets.
ddzLightTable& ddzLights();
