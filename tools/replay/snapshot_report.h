// What becomes of a snapshot: its PNG in the output folder, its comparison with
// the reference of the same name, a diff image when they part, and one line.
#pragma once

#include "window_capture.h"

#include <string>

struct SnapshotSettings {
    std::string outputDirectory;     // where NAME.png (and NAME.diff.png) go
    std::string referenceDirectory;  // empty: nothing to compare with
    int tolerance = 0;               // per channel
};

struct SnapshotOutcome {
    bool passed = false;
    std::string line;  // "snapshot NAME: ok", "... differs: ...", "... no reference", "... written PATH"
};

//! Writes the image as NAME.png, compares it with the reference NAME.png and writes NAME.diff.png
//! when they differ (a diff left by an earlier run is removed otherwise).
SnapshotOutcome recordSnapshot(const WindowImage& image, const std::string& name, const SnapshotSettings& settings);
