// The two calls of the GL_HP_occlusion_test extension, behind an interface so
// that the culler built on them can be tried where the extension is absent.
#pragma once

class ddzIHPOcclusionTest {
public:
    virtual ~ddzIHPOcclusionTest() = default;
    //! glEnable / glDisable(GL_OCCLUSION_TEST_HP).
    virtual void SetTesting(bool on) = 0;
    //! glGetBooleanv(GL_OCCLUSION_TEST_RESULT_HP): whether anything drawn since the test was
    //! switched on passed the depth test (reading it starts the next test afresh).
    virtual bool AnythingPassed() = 0;
};

//! The extension's calls on the current context (only for an implementation that lists it).
ddzIHPOcclusionTest& ddzHPOcclusionTest();
