// PNG files of window images: reading a reference, and writing so that the
// named file is either the whole new image or untouched.
#pragma once

#include "window_capture.h"

#include <string>

//! Reads a PNG (any bit depth, grey, palette or RGB; alpha dropped) as 8-bit RGB; false with the reason.
bool readPng(const std::string& path, WindowImage& image, std::string& error);

//! Writes the image to a temporary file beside path and renames it over path; on failure
//! path is as it was, no temporary file remains, and error says why.
bool writePngReplacing(const WindowImage& image, const std::string& path, std::string& error);
