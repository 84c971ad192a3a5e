/*
 * Saves the enable, colour, depth and polygon attribute groups on construction and pops them on
 * destruction, so the box only meets the depth test and writes nothing; the box is drawn from the
 * volume's eight corners.
 */
#include "ddzOcclusionBox.h"

#include "ddzBoundingVolume.h"
#include "ddzPhysicalDeviceSegment.h"

#include <GL/gl.h>

ddzOcclusionTestState::ddzOcclusionTestState() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

ddzOcclusionTestState::~ddzOcclusionTestState() { glPopAttrib(); }

bool ddzDrawOcclusionBox(ddzPhysicalDeviceSegment* segment) {
    ddzBoundingVolume* volume = segment ? segment->BoundingVolume() : nullptr;
    float c[8][3];
    // No segment, an empty volume or a failed corner extraction draws nothing.
    if (!volume || volume->IsEmpty() || volume->ExtractCorners(c) != 0) return false;
    static constexpr int kStrips[2][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {2, 4, 0, 6, 1, 7, 3, 5}};
    for (const auto& order : kStrips) {
        // Eight vertices in a quad strip make three quads, so the two strips give six.
        glBegin(GL_QUAD_STRIP);
        for (int i : order) glVertex3fv(c[i]);
        glEnd();
    }
    return true;
}
