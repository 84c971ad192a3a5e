// Drawing a segment's bounding box for an occlusion test: nothing may reach the
// colour or depth buffer, and no state of the viewport may hide a face of the box.
#pragma once

class ddzPhysicalDeviceSegment;

//! While it lives: no colour or depth writes, polygons filled, and neither face culling, stipple,
//! polygon offset, lighting nor texturing. The destructor restores the state exactly (the
//! renderer's caches stay true). The depth test stays as the viewport's pipeline set it.
class ddzOcclusionTestState {
public:
    ddzOcclusionTestState();
    ~ddzOcclusionTestState();
    ddzOcclusionTestState(const ddzOcclusionTestState&) = delete;
    ddzOcclusionTestState& operator=(const ddzOcclusionTestState&) = delete;
};

//! The segment's world box as two quad strips that cover its six faces; false when it has none.
bool ddzDrawOcclusionBox(ddzPhysicalDeviceSegment* segment);
