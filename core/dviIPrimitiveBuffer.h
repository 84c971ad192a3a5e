// The buffer into which lines, outlines, text and markers of an open 3D
// segment are collected, emptied into the segment's lists when it closes:
// the writer collects, the reader hands the primitives back newest first.
#pragma once

#include <cstdint>

class dviPolyline;
class dviText;
class dviPolymarker;
class ddzIPolyline;
class ddzIFilledPolygon;

class dviIPrimitiveBufferReader {
public:
    virtual ~dviIPrimitiveBufferReader() = default;
    //! Each rewind puts the read cursor on the newest primitive of its list.
    virtual int RewindLineList() = 0;
    virtual int RewindOutlineList() = 0;
    virtual int RewindTextList() = 0;
    virtual int RewindPolymarkerList() = 0;
    //! The primitive under the cursor (null at the end) and whether its attribute differs from the
    //! one returned before it (always for the first); the cursor moves on. -1 for a null output.
    virtual int NextLine(dviPolyline** line, bool* attributeChanged) = 0;
    virtual int NextOutline(dviPolyline** outline, bool* attributeChanged) = 0;
    virtual int NextText(dviText** text, bool* attributeChanged) = 0;
    virtual int NextPolymarker(dviPolymarker** marker, bool* attributeChanged) = 0;
};

class dviIPrimitiveBufferWriter {
public:
    virtual ~dviIPrimitiveBufferWriter() = default;
    //! Each add copies its data and stamps the current transform list: 0; -1 for bad input
    //! (reported under the list's own name first); 1 when memory ran out (the display is aborted).
    virtual int AddLine(int count, const float* vertices, int32_t colour, int style, float weight, bool fill) = 0;
    virtual int AddOutline(int count, const float* vertices, int32_t colour, int style, float weight) = 0;
    virtual int AddText(int length, const int32_t* codes, const float* location, int characterSet, int32_t colour) = 0;
    virtual int AddPolymarker(int type, int count, const float* coordinates, int characterSet, int32_t colour) = 0;
    //! Forgets every primitive and attribute at once; the transform list becomes none (-1).
    virtual int ReInitialize(bool mode) = 0;
    //! The transform display list stamped on the primitives added from now on (negative: none).
    virtual int SetBufferModeTransform(int displayList) = 0;
};

class dviIPrimitiveBuffer : public dviIPrimitiveBufferReader, public dviIPrimitiveBufferWriter {};

//! The one primitive buffer of the segment code, null while there is none.
dviIPrimitiveBuffer* dviCurrentPrimitiveBuffer();
void dviSetPrimitiveBuffer(dviIPrimitiveBuffer* buffer);

//! The generators the flushes draw with (the core's initialisation registers them; null clears).
void dvisiSetPrimitiveBufferGenerators(ddzIPolyline* polyline, ddzIFilledPolygon* filledPolygon);

//! Draws the collected lines (kind 0) or outlines (kind 1) into the list being compiled, newest
//! first, setting attributes and transforms only where they change. 0; 2 for no reader, no polyline
//! generator or another kind; 1 when a vertex buffer could not be had (the display is aborted).
//! Leaves the line attributes of grdd_c as they were; emptying outlines sets the outline-drawing flag.
int dvisiEmptyPolylineBuffer(dviIPrimitiveBufferReader* reader, int kind);
//! Draws the collected texts; 0, 2 for no reader, 1 when a text buffer could not be had.
int dvisiEmptyTextBuffer(dviIPrimitiveBufferReader* reader);
//! Draws the collected markers in three dimensions; 0, 2 for no reader, 1 when a buffer could not be had.
int dvisiEmptyPolymarkerBuffer(dviIPrimitiveBufferReader* reader);
