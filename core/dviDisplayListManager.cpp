#include "dviDisplayListManager.h"

#include "dderr.h"
#include "ddzAttributeState.h"

#include <GL/gl.h>

#include <algorithm>

dviDisplayListManager::dviDisplayListManager(uint32_t reservedCount)
    : highestId_(reservedCount), lowestId_(kNoneHandedOut), reservedCount_(reservedCount) {
    if (glGenLists(static_cast<GLsizei>(reservedCount)) != 1) {
        dderrorSet("dviDisplayListManager::dviDisplayListManager", 1, ddzError, nullptr, __LINE__,
                   "Reserve display lists dont start at 1!!");
    }
}

dviDisplayListManager::~dviDisplayListManager() {
    DeleteAllViewportDisplayLists();
    glDeleteLists(1, static_cast<GLsizei>(reservedCount_));
    highestId_ = 0;
}

int dviDisplayListManager::AllocateDisplayListIds(int count, uint32_t* names) {
    const GLuint first = count > 0 ? glGenLists(count) : 0;  // OpenGL refuses a count below 1
    names[0] = first;
    if (first == 0) {
        dderrorSet("dviDisplayListManager::AllocateDisplayListIds", 1, ddzError, nullptr, __LINE__,
                   "Unable to allocate display lists");
        return ddzError;
    }
    for (int i = 1; i < count; ++i) names[i] = first + static_cast<uint32_t>(i);
    if (names[count - 1] > highestId_) highestId_ = names[count - 1];
    if (first < lowestId_) lowestId_ = first;
    return ddzOk;
}

int dviDisplayListManager::AllocateReservedDisplayListId(uint32_t* name) {
    ++reservedHandedOut_;  // stays counted on failure: once exhausted, always exhausted
    if (reservedHandedOut_ > reservedCount_) {
        dderrorSet("dviDisplayListManager::AllocateReservedDisplayListId", 1, ddzError, nullptr, __LINE__,
                   "Exceeding maximum number of reserved display lists");
        return ddzError;
    }
    *name = reservedHandedOut_;
    return ddzOk;
}

int dviDisplayListManager::CloseDisplayList() {
    if (compiling_ == 0) {
        dderrorSet("dviDisplayListManager::CloseDisplayList", 1, ddzError, nullptr, __LINE__,
                   "No display list is being compiled");
        return ddzError;
    }
    glEndList();
    compiling_ = 0;
    ddzForgetAppliedState();  // what the list set was compiled, not executed
    dderrCheckOGLError();
    return ddzOk;
}

int dviDisplayListManager::DeleteDisplayList(int count, const uint32_t* names) {
    for (int i = 0; i < count; ++i) {
        if (names[i] <= reservedCount_) {
            dderrorSet("dviDisplayListManager::DeleteDisplayList", 1, ddzError, nullptr, __LINE__,
                       "Trying to delete reserved display list");
            continue;
        }
        glDeleteLists(names[i], 1);
        if (highestId_ == names[i]) --highestId_;
    }
    return ddzOk;
}

int dviDisplayListManager::DeleteRangeDisplayLists(uint32_t first, uint32_t last) {
    if (first > last) {
        dderrorSet("dviDisplayListManager::DeleteRangeDisplayLists", 1, ddzError, nullptr, __LINE__,
                   "Invalid display list range");
        return ddzOk;  // an empty range has nothing to delete
    }
    glDeleteLists(first, static_cast<GLsizei>(last - first + 1));
    if (last >= highestId_) highestId_ = first - 1;
    if (first <= lowestId_ && last >= highestId_) lowestId_ = kNoneHandedOut;
    return ddzOk;
}

// Implementations often hand out names above every name they ever gave, so the
// names since the last delete-all can lie far above the reserved zone: only
// their range is deleted, not everything from the reserved zone up.
int dviDisplayListManager::DeleteAllViewportDisplayLists() {
    const uint32_t first = std::max(lowestId_, reservedCount_ + 1);
    if (highestId_ >= first) DeleteRangeDisplayLists(first, highestId_);
    highestId_ = reservedCount_;
    lowestId_ = kNoneHandedOut;
    return ddzOk;
}

int dviDisplayListManager::OpenDisplayList(uint32_t name) {
    constexpr const char* kOperation = "dviDisplayListManager::OpenDisplayList";
    // OpenGL compiles one list at a time; a nested glNewList would fail and end nothing.
    if (compiling_ != 0) {
        dderrorSet(kOperation, 1, ddzError, nullptr, __LINE__, "Display list compilation already in progress");
        return ddzError;
    }
    if (name == 0) {
        dderrorSet(kOperation, 1, ddzError, nullptr, __LINE__, "Invalid display list name");
        return ddzError;
    }
    glNewList(name, GL_COMPILE);
    compiling_ = name;
    // A name compiled again after its deletion is live again: bulk deletion must still reach it.
    if (name > highestId_) highestId_ = name;
    if (name > reservedCount_ && name < lowestId_) lowestId_ = name;
    // The list must set every state it relies on, whatever ran before it.
    ddzForgetAppliedState();
    return ddzOk;
}
