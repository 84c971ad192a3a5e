// Reads a host script whole, with its includes, and checks it before anything
// runs: the first problem ends the parse with one message "FILE:LINE: what".
#pragma once

#include "script.h"

#include <string>

struct ScriptParseResult {
    bool ok = false;
    std::string error;  // "FILE:LINE: ...", or "cannot read FILE: reason" for the top file
    Script script;
};

//! Parses the script in the file at path.
ScriptParseResult parseScriptFile(const std::string& path);
//! The file's real path, or its name when it has none: how includes (and folders) are compared.
std::string scriptRealPath(const std::string& file);
//! Parses text as though it were the file name (includes are found beside name).
ScriptParseResult parseScriptText(const std::string& text, const std::string& name);
