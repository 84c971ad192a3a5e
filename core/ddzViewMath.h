// The viewing data of a 3D viewport and the one place its math is done.
//
// Orientation convention: the 3x3 orientation O maps model directions to view
// directions, row-major: view = O * (model - centre), O(r, c) = orientation[3r + c].
// Its rows are the view's x (right), y (up) and z (towards the eye) axes in model
// coordinates. OpenGL reads matrices column-major, so the 4x4 array handed to
// glMultMatrixf is a[4c + r] = O(r, c) (ddzViewRotation). Dynamic viewing, the
// 3D controller and stereo turn and move the view through these helpers only.
#pragma once

#include <cstdint>

//! One viewport's view, as the viewing commands keep it.
struct ddzViewRecord {
    float centre[3] = {0, 0, 0};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float halfHeight = 1.0f;
    float front = 1.0f, back = 1.0f;  // depth extents in front of and behind the centre
    float perspective = 0.5f;         // half-angle in radians (flag 0) or eye distance (flag non-zero)
    int perspectiveIsDistance = 0;
    float modelScale = 1.0f;
    float orthographicDistance = 1.0f;
    int projection = 0;               // 1 perspective, anything else orthographic
    float cueFraction = 0.0f;         // depth cueing pulled towards the centre by this share (0..1)
};

//! What a 3D projection resolved to: OpenGL's parameters and what depth cueing reads.
struct ddzProjection {
    bool perspective = false;
    bool identity = false;          // an orthographic view of zero size: no projection at all
    double fovy = 0, aspect = 1;    // perspective: degrees, width / height
    double left = 0, right = 0, bottom = 0, top = 0;  // orthographic
    double zNear = 0, zFar = 0;
    double eyeDistance = 0;         // distance of the centre from the eye
    double cueStart = 0, cueEnd = 0;  // the depth-cueing range about the centre
};

//! The projection of a view in a pixel rectangle width x height (a zero height reads as aspect 1).
ddzProjection ddzComputeProjection(const ddzViewRecord& view, int width, int height);

//! The orientation as the array glMultMatrixf takes (column-major 4x4, no translation).
//! A non-finite or singular orientation gives the identity and false.
bool ddzViewRotation(const float* orientation, float* matrix16);

//! Makes the orientation's rows orthonormal again (Gram-Schmidt on x then y; z = x cross y).
void ddzOrthonormalise(float* orientation);

// ---- Turning and moving a view. Screen directions are view directions: x right, y up,
// z towards the eye; a view-space rotation R turns the picture by R on the screen.

//! The rotation by angle (radians, counter-clockwise seen from the axis' tip) about view axis 0 (x), 1 (y) or 2 (z).
void ddzAxisRotation(int axis, double angle, double* rotation9);
//! Turns the picture by a view-space rotation (row-major 3x3): O := R O, then orthonormalised.
//! Rotations about the screen axes therefore stay about the screen axes whatever O was.
void ddzTurnView(float* orientation, const double* rotation9);
//! A view-space vector in model coordinates: O^T v.
void ddzViewToModel(const float* orientation, const double* view3, double* model3);
//! Moves the view centre by a view-space step (the picture moves by minus the step).
void ddzMoveCentre(ddzViewRecord& view, const double* step3);
//! Whether every float of the view is finite.
bool ddzViewIsFinite(const ddzViewRecord& view);
