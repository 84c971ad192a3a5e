/*
 * Holds the process's texture filter and wrap defaults and sets them again from environment
 * variables. ddzReadTextureDefaults restores the built-in defaults first, so an unset variable
 * gives its default rather than an earlier override.
 */
#include "ddzTextureDefaults.h"

#include "pelk.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

void overrideFrom(const char* variable, int32_t& value, std::initializer_list<int32_t> known) {
    const char* text = silgenv_c(variable);
    if (!text) return;
    // atoi gives 0 for text that is not a number; a value outside the known list is still stored,
    // and only a warning is printed.
    value = std::atoi(text);
    if (std::find(known.begin(), known.end(), value) == known.end()) {
        std::printf("unknown value %i (0x%x)\n\tgood luck!", value, static_cast<unsigned>(value));
    }
}

}  // namespace

ddzTextureDefaults& ddzTextures() {
    static ddzTextureDefaults defaults{GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT};
    return defaults;
}

void ddzReadTextureDefaults() {
    ddzTextureDefaults& d = ddzTextures();
    d = ddzTextureDefaults{GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT};
    overrideFrom("KOVA_OGL_TEX_MAG_FILTER", d.magnification, {GL_NEAREST, GL_LINEAR});
    overrideFrom("KOVA_OGL_TEX_MIN_FILTER", d.minification,
                 {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                  GL_LINEAR_MIPMAP_LINEAR});
    overrideFrom("KOVA_OGL_TEX_WRAP_S", d.wrapS, {GL_CLAMP, GL_REPEAT});
    overrideFrom("KOVA_OGL_TEX_WRAP_T", d.wrapT, {GL_CLAMP, GL_REPEAT});
}
