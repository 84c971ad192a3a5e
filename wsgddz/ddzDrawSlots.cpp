// Entry slots 3 and 4: characters at a device position, and pen moves.
#include "ddzEntrySlots.h"

#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzText.h"
#include "ddzVertexArrays.h"
#include "pelk.h"

#include <GL/gl.h>

// Converts the device position to normalised coordinates with ddudn2 and draws count characters of
// text there; a null argument or a count of zero or less draws nothing.
void ddzDrawText(const int32_t* x, const int32_t* y, const int32_t* count, const char* text) {
    if (!x || !y || !count || *count <= 0 || !text) return;
    const float device[2] = {static_cast<float>(*x), static_cast<float>(*y)};
    float normalised[2];
    ddudn2(device, normalised);
    ddzDrawString(*count, text, normalised, 2);
}

// Pen 1 draws a line from the current point to the new position; with any pen, the new position
// becomes the current point. Unlike ddzDrawText, no pointer is checked for null.
void ddzPenMove(const int32_t* pen, const int32_t* x, const int32_t* y) {
    const float device[2] = {static_cast<float>(*x), static_cast<float>(*y)};
    float normalised[2];
    ddudn2(device, normalised);
    ddzAttributeState& attributes = ddzAttributes();
    if (*pen == 1) {
        va_Dump(true);  // drawn in command order after what was collected
        glBegin(GL_LINES);
        glVertex2fv(attributes.currentPoint);
        glVertex2fv(normalised);
        glEnd();
        ddzDLCountPrimitive(ddzDLPrimitive::Lines, 1, 2, 0);
    }
    // Runs for every pen value, so any pen other than 1 moves without drawing.
    attributes.currentPoint[0] = normalised[0];
    attributes.currentPoint[1] = normalised[1];
}
