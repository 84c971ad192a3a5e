// Generators of 2D and 3D area primitives: prepare the OpenGL state, generate
// the vertices, finish with the bounding volume and the statistics.
#pragma once

#include <cstdint>

//! One 3D area primitive as the drawing orders hand it on.
struct ddzAreaPrimitiveRequest {
    int count = 0;
    int32_t colour = 0;            // a host colour index, or a packed colour
    bool colourIsIndex = true;
    float ambientFactor = 0.0f;
    bool colourMaterial = false;
    int shade = 2;                 // 3 smooth, else flat
    bool unlit = false;
    // Not beside the ambient factor: the command that hands both on stores them apart, and one
    // load copying the two would wait for both stores instead of taking them from the store buffer.
    int transparency = 0;          // percent
    const float* vertices = nullptr;          // 3 floats each
    const float* vertexNormals = nullptr;     // 3 floats each, or null
    const float* textureCoordinates = nullptr;  // 2 floats each, or null
    const int32_t* colourIndices = nullptr;   // per vertex, or null
    const float* facetNormal = nullptr;       // 3 floats, or null
    int vertexNormalCount = -1;               // vertex normals that exist; -1 one per vertex
    const float* spareNormal = nullptr;       // for the vertices past vertexNormalCount
};

//! What area generators share: the state around a primitive and its end.
class ddzIAreaPrimitiveUtility {
public:
    virtual ~ddzIAreaPrimitiveUtility() = default;
    virtual int PrepareAreaPrimitive(const ddzAreaPrimitiveRequest& request) = 0;
    //! Adds the vertices to the open segment's bounding volume, attribute bits as the mask.
    virtual int EndAreaPrimitive(const ddzAreaPrimitiveRequest& request, int attributeBits) = 0;
    //! The area's texture, then its transparency (percent) as a stipple.
    virtual int SetAreaTexture(int transparency) = 0;
};

class ddzAreaPrimitiveUtility final : public ddzIAreaPrimitiveUtility {
public:
    int PrepareAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
    int EndAreaPrimitive(const ddzAreaPrimitiveRequest& request, int attributeBits) override;
    int SetAreaTexture(int transparency) override;
};

struct ddzVertexDispatch;

class ddzIAreaPrimitive {
public:
    virtual ~ddzIAreaPrimitive() = default;
    //! A 2D polygon: filled by the host, else its outline as a line loop.
    virtual int Add2DAreaPrimitive(int count, bool filled, bool edged, const float* points) = 0;
    virtual int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) = 0;
    //! A 3D primitive whose state the one before it prepared and left in place (the same request,
    //! which this generator accepted, but for its arrays): only its vertices, bounding volume and statistics.
    virtual int AddPrepared3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) = 0;
};

class ddzAreaPrimitive : public ddzIAreaPrimitive {
public:
    // Attribute bits of the last primitive.
    static constexpr int kVertices = 1, kColours = 2, kNormals = 4, kTextures = 8;

    ddzAreaPrimitive(unsigned glMode, ddzIAreaPrimitiveUtility* utility) : glMode_(glMode), utility_(utility) {}

    int Add2DAreaPrimitive(int count, bool filled, bool edged, const float* points) override;
    int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
    int AddPrepared3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
    int AttributeBits() const { return attributeBits_; }

protected:
    int add3D(const ddzAreaPrimitiveRequest& request, const char* operation);
    int addPrepared(const ddzAreaPrimitiveRequest& request, const char* operation);
    virtual int PrepareFor3DAreaPrimitive(const ddzAreaPrimitiveRequest& request);
    virtual int Generate3DAreaPrimitive(const ddzAreaPrimitiveRequest& request);
    //! Emits the vertices as one primitive of the mode through the given calls.
    template <typename Calls>
    void emit(const ddzAreaPrimitiveRequest& request, unsigned mode, const Calls& calls);
    void CountAreaPrimitive(int count) const;

    unsigned glMode_;
    int attributeBits_ = 0;
    ddzIAreaPrimitiveUtility* utility_;
};

//! Separate triangles: exactly three points a primitive.
class ddzTriangle final : public ddzAreaPrimitive {
public:
    explicit ddzTriangle(ddzIAreaPrimitiveUtility* utility);
    int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
};

class ddzTriStrip final : public ddzAreaPrimitive {
public:
    explicit ddzTriStrip(ddzIAreaPrimitiveUtility* utility);
    int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
};

//! Area primitives through the vertex dispatch, which collects them into vertex arrays.
class ddzVertexArrayPrimitive : public ddzAreaPrimitive {
public:
    using ddzAreaPrimitive::ddzAreaPrimitive;

protected:
    int PrepareFor3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
    int Generate3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
};

class ddzVertexArrayTriangle final : public ddzVertexArrayPrimitive {
public:
    explicit ddzVertexArrayTriangle(ddzIAreaPrimitiveUtility* utility);
    int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
};

class ddzVertexArrayTriStrip final : public ddzVertexArrayPrimitive {
public:
    explicit ddzVertexArrayTriStrip(ddzIAreaPrimitiveUtility* utility);
    int Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& request) override;
};

//! Last-applied lighting, shading, colour-material and material state of the
//! area generators; -1 is unknown, so the next primitive issues it again.
struct ddzAreaState {
    int lightingOn = -1;
    int currentShade = -1;
    int32_t currentColourIndex = -1;
    int colourMaterialOn = -1;
    // The current viewport was told it may not switch display type (once a segment and context is enough).
    bool switchableCleared = false;
    // The open segment is marked as holding area data.
    bool areaMarked = false;
};
ddzAreaState& ddzAreaStateOf();
//! Forgets every last-applied value (a list opened or closed: its state was compiled, not executed).
void ddzForgetAreaState();
