// The texture filters and wraps every texture is made with: OpenGL's names,
// from the environment at class 1 code 1.
#pragma once

#include <cstdint>

struct ddzTextureDefaults {
    int32_t magnification;  // GL_LINEAR
    int32_t minification;   // GL_NEAREST_MIPMAP_LINEAR
    int32_t wrapS, wrapT;   // GL_REPEAT
};

ddzTextureDefaults& ddzTextures();
//! The defaults, overridden by KOVA_OGL_TEX_MAG_FILTER, KOVA_OGL_TEX_MIN_FILTER,
//! KOVA_OGL_TEX_WRAP_S and KOVA_OGL_TEX_WRAP_T (numeric enumerants; an unknown one
//! is used anyway, with a trace).
void ddzReadTextureDefaults();
