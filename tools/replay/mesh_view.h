// vistrel-replay --mesh: a model file shown through the driver as a host shows it,
// and the window written as a PNG.
#pragma once

#include "model_import.h"
#include "pelk.h"

#include <cstddef>
#include <future>
#include <string>
#include <vector>

struct MeshViewOptions {
    std::string model;             // the model file
    std::string display = "all";   // wireframe, hidden, shaded, hiddenover or all (four viewports)
    std::string view = "iso";      // iso, front, top or side
    int width = 0, height = 0;     // the picture's size; 0: the whole window
    std::string output;            // the PNG; empty: the model's name with .png
    std::string saveScript;        // where the session is also written as a host script; empty: nowhere
    int laterFrames = 0;           // frames drawn after the first, the view turning 0.2 degrees each (benchmarks)
};

//! Where a run's time went, in seconds: the import, the host commands that send the model
//! (the driver compiles them as they come), the first frame of every viewport, and each
//! later frame.
struct MeshViewTimings {
    size_t triangles = 0;
    double import = 0, commands = 0, firstFrame = 0;
    std::vector<double> laterFrames;
};

//! A model read on a thread of its own, while the X server starts and the device opens.
struct MeshImport {
    int status = 0;  // importModel's: 0, or 2 with error
    ImportedModel model;
    std::string error;
    double seconds = 0;
};
std::future<MeshImport> startMeshImport(const std::string& path);

//! Checks display and view names; false with the reason.
bool checkMeshViewOptions(const MeshViewOptions& options, std::string& error);

//! Opens the device, takes the imported model, sends it to the driver (one segment per part
//! and viewport, a viewport fitted to the model, one light from the viewer) and writes the
//! picture. 0, or 1 when the device or the capture failed, 2 for a model or output that
//! cannot be used; error says why. With timings, each stage is timed to the end of its drawing.
int viewMesh(const kova_init_record* driver, std::future<MeshImport>& import, const MeshViewOptions& options,
             std::string& error, MeshViewTimings* timings = nullptr);
