/*
 * Wraps four primitive lists, for lines, outlines, texts and markers, behind one buffer interface
 * and stamps each added primitive with the buffer's current display-list transform. Add calls
 * forward to the matching list and turn its failure into an abort status. Rewind and Next calls
 * walk a list from its newest primitive, and ReInitialize empties all four lists and clears the
 * transform.
 */
#include "dviPrimitiveBuffer.h"

#include "ddzReports.h"
#include "pelk.h"

#include <initializer_list>

using ddzReports::userAbort;

namespace {

// A list's failure passed up: memory exhaustion stays fatal (1), anything else is -1.
int passUp(int status, const char* operation, int line) {
    // Any failure, out-of-memory included, is reported through userAbort before the status is
    // passed up.
    if (status == ddzOk) return ddzOk;
    userAbort(operation, line);
    return status == ddzOutOfMemory ? ddzOutOfMemory : ddzUserAbort;
}

template <class Primitive, class List>
int next(List& list, Primitive** primitive, bool* attributeChanged, const char* operation, int line) {
    // Missing output pointers abort. Otherwise the end of the list shows as a null primitive with
    // ddzOk, not as a failing status.
    if (!primitive || !attributeChanged) return userAbort(operation, line);
    *primitive = list.Next(attributeChanged);
    return ddzOk;
}

}  // namespace

// Allocation goes through the host allocator, tagged with the class name; being noexcept, a failed
// allocation yields null instead of throwing.
void* dviPrimitiveBuffer::operator new(size_t size) noexcept { return orban_malloc(size, "dviPrimitiveBuffer", 0); }
void dviPrimitiveBuffer::operator delete(void* block) noexcept { orban_free(block); }

// The comma expression rewinds the cursor and then yields ddzOk; rewinding cannot fail.
int dviPrimitiveBuffer::RewindLineList() { return lines_.Rewind(), ddzOk; }
int dviPrimitiveBuffer::RewindOutlineList() { return outlines_.Rewind(), ddzOk; }
int dviPrimitiveBuffer::RewindTextList() { return texts_.Rewind(), ddzOk; }
int dviPrimitiveBuffer::RewindPolymarkerList() { return markers_.Rewind(), ddzOk; }

int dviPrimitiveBuffer::NextLine(dviPolyline** line, bool* attributeChanged) {
    return next(lines_, line, attributeChanged, "dviPrimitiveBuffer::NextLine", __LINE__);
}

int dviPrimitiveBuffer::NextOutline(dviPolyline** outline, bool* attributeChanged) {
    return next(outlines_, outline, attributeChanged, "dviPrimitiveBuffer::NextOutline", __LINE__);
}

int dviPrimitiveBuffer::NextText(dviText** text, bool* attributeChanged) {
    return next(texts_, text, attributeChanged, "dviPrimitiveBuffer::NextText", __LINE__);
}

int dviPrimitiveBuffer::NextPolymarker(dviPolymarker** marker, bool* attributeChanged) {
    return next(markers_, marker, attributeChanged, "dviPrimitiveBuffer::NextPolymarker", __LINE__);
}

int dviPrimitiveBuffer::AddLine(int count, const float* vertices, int32_t colour, int style, float weight, bool fill) {
    return passUp(lines_.AddPolyline(count, vertices, colour, style, weight, fill, transform_), "dviPrimitiveBuffer::AddLine",
                  __LINE__);
}

int dviPrimitiveBuffer::AddOutline(int count, const float* vertices, int32_t colour, int style, float weight) {
    return passUp(outlines_.AddPolyline(count, vertices, colour, style, weight, false, transform_),
                  "dviPrimitiveBuffer::AddOutline", __LINE__);
}

int dviPrimitiveBuffer::AddText(int length, const int32_t* codes, const float* location, int characterSet, int32_t colour) {
    return passUp(texts_.AddText(length, codes, location, characterSet, colour, transform_), "dviPrimitiveBuffer::AddText",
                  __LINE__);
}

int dviPrimitiveBuffer::AddPolymarker(int type, int count, const float* coordinates, int characterSet, int32_t colour) {
    return passUp(markers_.AddPolymarker(type, count, coordinates, characterSet, colour, transform_),
                  "dviPrimitiveBuffer::AddPolymarker", __LINE__);
}

int dviPrimitiveBuffer::ReInitialize(bool mode) {
    int status = ddzOk;
    // Every list is reinitialised even when an earlier one fails, and the last failing status is
    // the one kept.
    for (int s : {lines_.ReInitialize(mode), outlines_.ReInitialize(mode), texts_.ReInitialize(mode), markers_.ReInitialize(mode)}) {
        if (s != ddzOk) status = s;
    }
    // After emptying, no transform is current until SetBufferModeTransform is called again.
    transform_ = -1;
    return passUp(status, "dviPrimitiveBuffer::ReInitialize", __LINE__);
}

int dviPrimitiveBuffer::SetBufferModeTransform(int displayList) {
    // All negative ids collapse to -1, so -7 becomes -1 while 12 stays 12.
    transform_ = displayList < 0 ? -1 : displayList;
    return ddzOk;
}
