// vistrel-replay --mesh: a model file shown through the driver as a host shows it,
// and the window written as a PNG.
#pragma once

#include "pelk.h"

#include <string>

struct MeshViewOptions {
    std::string model;             // the model file
    std::string display = "all";   // wireframe, hidden, shaded, hiddenover or all (four viewports)
    std::string view = "iso";      // iso, front, top or side
    int width = 0, height = 0;     // the picture's size; 0: the whole window
    std::string output;            // the PNG; empty: the model's name with .png
    std::string saveScript;        // where the session is also written as a host script; empty: nowhere
};

//! Checks display and view names; false with the reason.
bool checkMeshViewOptions(const MeshViewOptions& options, std::string& error);

//! Imports the model, sends it to the driver (one segment per part and viewport, a viewport
//! fitted to the model, one light from the viewer) and writes the picture. 0, or 1 when the
//! device or the capture failed, 2 for a model or output that cannot be used; error says why.
int viewMesh(const kova_init_record* driver, const MeshViewOptions& options, std::string& error);
