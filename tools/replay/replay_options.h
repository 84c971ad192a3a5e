// The command line of vistrel-replay, and its help.
#pragma once

#include "mesh_view.h"

#include <string>

struct ReplayOptions {
    std::string script;
    std::string outputDirectory = ".";
    std::string referenceDirectory;  // empty: no comparison
    int tolerance = 0;
    std::string driver;  // empty: the library the tool was built with
    int timeoutSeconds = 300;
    std::string trace;  // --trace: the session traced to this file (PELK_TRACE)
    bool checkOnly = false;
    bool help = false;
    //! --mesh: a model shown in place of a script; -o is then the picture's file.
    MeshViewOptions mesh;
};

//! Reads argv; false with the reason in error on a usage mistake.
bool parseReplayOptions(int argc, char** argv, ReplayOptions& options, std::string& error);

//! The full help text (it stands for a manual page).
const char* replayHelp();
