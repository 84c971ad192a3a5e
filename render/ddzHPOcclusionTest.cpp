/*
 * Wraps the extension's enable switch and result read in one function-local static object, built
 * on first use and shared by every caller.
 */
#include "ddzHPOcclusionTest.h"

#include <GL/gl.h>

namespace {

// The extension's names (GL_HP_occlusion_test).
constexpr GLenum kOcclusionTestHP = 0x8165;
constexpr GLenum kOcclusionTestResultHP = 0x8166;

class HPOcclusionTest : public ddzIHPOcclusionTest {
public:
    void SetTesting(bool on) override { on ? glEnable(kOcclusionTestHP) : glDisable(kOcclusionTestHP); }
    bool AnythingPassed() override {
        // If the read fails and leaves it untouched, the box counts as passed and the segment is
        // drawn.
        GLboolean passed = GL_TRUE;
        glGetBooleanv(kOcclusionTestResultHP, &passed);
        return passed != GL_FALSE;
    }
};

}  // namespace

ddzIHPOcclusionTest& ddzHPOcclusionTest() {
    static HPOcclusionTest calls;
    return calls;
}
