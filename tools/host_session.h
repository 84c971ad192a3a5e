// A small host: everything it asks of the driver goes through kova_dso_init's
// entry table, as the real host's calls do.
#pragma once

#include "demo_part.h"
#include "pelk.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

//! The reals of class 10 code 3 for an isometric view of the box extent (xmin, ymin, zmin, xmax,
//! ymax, zmax) in a viewport of that aspect (width / height): centre, orientation, half-height,
//! depth extents, and the half-angle (projection 1) or the orthographic distance.
std::vector<float> isoViewReals(const float* extent, float aspect, int projection);
//! The same for a view from the direction towards the eye (model coordinates, unit length)
//! with the given up hint (a unit vector not along it).
std::vector<float> viewReals(const float* extent, float aspect, int projection, const float* towardsEye, const float* upHint);
//! The unit normal of a triangle (nine floats) by its winding; zero for a degenerate one.
void triangleFacetNormal(const float* vertices, float* normal);

class HostSession {
public:
    explicit HostSession(const kova_init_record* driver) : driver_(driver) {}

    //! Entry slot 18 and the descriptions the host reads after it (slots 12, 14, 15, 16),
    //! then the tables reset (class 1 code 1) and the windows shown (class 1 code 12).
    bool Open();
    void Close();
    //! From now on every action is also written to script as a host-script line, so that
    //! the session can be replayed (null: no more).
    void RecordTo(std::FILE* script) { record_ = script; }

    void slot(int n, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr, void* a4 = nullptr);
    //! One command through slot 0; ints and reals are padded so that no handler reads past them.
    void command(int32_t commandClass, int32_t code, std::vector<int32_t> ints, std::vector<float> reals = {});
    //! The same, answering through ints and reals.
    void query(int32_t commandClass, int32_t code, std::vector<int32_t>& ints, std::vector<float>& reals);

    //! The window's normalised extent (entry slot 16's answer).
    float Width() const;
    float Height() const;

    //! A 3D viewport over the normalised rectangle x0, y0, x1, y1 (class 1 code 5, class 10 code 1).
    void Viewport3D(int id, const float* window, int32_t background, int32_t decorations, float scale);
    //! An isometric view (class 10 code 3) of the box extent (xmin, ymin, zmin, xmax, ymax, zmax).
    void IsoView(int id, const float* extent, float aspect, int projection);
    //! The text size (normalised units) of what the driver writes itself, the decorations'
    //! labels among it: class 4 code 5, made current by applying the text attributes (slot 1 kind 4).
    void TextSize(float size);
    //! One light from the viewer (host light 1) for the viewports whose bits are set, defined for each.
    void HeadLight(int32_t viewportBits);
    //! The part as one segment of viewport id: its triangles in the host's indexed form
    //! (class 8 code 2 a triangle, colour index and normals in the host's blocks), then its
    //! feature edges in edgeColour (class 2 code 1) as area edges (entry slot 1 kind 7), or
    //! as plain lines when no areas are sent. A wireframe view gets the edges alone.
    void Segment(int id, int segment, const DemoMesh& mesh, int32_t colour, int32_t edgeColour, bool areas = true);
    //! Separate triangles (nine floats each) with their vertex normals, as one segment.
    void Segment(int id, int segment, const std::vector<float>& vertices, const std::vector<float>& normals,
                 int32_t colour, const std::vector<std::vector<float>>* edges = nullptr, int32_t edgeColour = 0);

private:
    void note(const std::string& line);

    const kova_init_record* driver_;
    std::FILE* record_ = nullptr;
};
