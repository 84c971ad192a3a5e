// Polylines and filled polygons.
#pragma once

class ddzIPolyline {
public:
    virtual ~ddzIPolyline() = default;
    //! Draws a 2D or 3D polyline; colour material (in/out: 1 on, 0 off, -1 unknown) is switched off first.
    virtual int AddPolyline(int dimension, int count, const float* points, int* colourMaterialOn) = 0;
    //! The steps of AddPolyline, for callers that draw many polylines under one set of line attributes:
    //! the line attributes and colour material, then each polyline, then the end (nothing to finish).
    virtual int PreparePolyline(int* colourMaterialOn) = 0;
    //! 2 for fewer than two points or none.
    virtual int GeneratePolyline(int dimension, int count, const float* points) = 0;
    virtual int EndPolyline() = 0;
};

class ddzPolyline : public ddzIPolyline {
public:
    //! A polyline of more than lineStripMinimum points is one line strip, a shorter one separate lines.
    explicit ddzPolyline(int lineStripMinimum) : lineStripMinimum_(lineStripMinimum) {}
    int AddPolyline(int dimension, int count, const float* points, int* colourMaterialOn) override;
    int PreparePolyline(int* colourMaterialOn) override;
    int GeneratePolyline(int dimension, int count, const float* points) override;
    int EndPolyline() override { return 0; }
    int LineStripMinimum() const { return lineStripMinimum_; }
    void SetLineStripMinimum(int minimum) { lineStripMinimum_ = minimum; }

protected:
    int lineStripMinimum_;
};

//! 3D polylines as one line strip through the vertex dispatch; 2D ones as plain polylines.
class ddzVertexArrayPolyline : public ddzPolyline {
public:
    using ddzPolyline::ddzPolyline;
    int GeneratePolyline(int dimension, int count, const float* points) override;
};

class ddzIFilledPolygon {
public:
    virtual ~ddzIFilledPolygon() = default;
    virtual int AddFilledPolygon(int count, const float* points) = 0;
    //! The steps of AddFilledPolygon: the fill attributes, each polygon, the end (nothing to finish).
    virtual int PrepareFilledPolygon() = 0;
    //! 2 for fewer than three points or none.
    virtual int GenerateFilledPolygon(int count, const float* points) = 0;
    virtual int EndFilledPolygon() = 0;
};

class ddzFilledPolygon : public ddzIFilledPolygon {
public:
    //! Selects the filled-area attributes and draws one flat GL_POLYGON; -1 when generating failed.
    int AddFilledPolygon(int count, const float* points) override;
    int PrepareFilledPolygon() override;
    int GenerateFilledPolygon(int count, const float* points) override;
    int EndFilledPolygon() override { return 0; }
};
