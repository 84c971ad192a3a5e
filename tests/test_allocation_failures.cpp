// Memory exhaustion at every allocation of a device's life: an open, a
// segment's open, drawing, transforms, close and delete, and a delete-all with a
// segment open. Each allocation in turn fails; none may crash, leak or leave an
// OpenGL error, and each failure ends in the abort sequence of the display.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzEntrySlots.h"
#include "ddzSegmentManager.h"
#include "dviIDisplayListManager.h"
#include "dviISegmentManager.h"
#include "dvisi.h"
#include "pelk_test.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <string>
#include <vector>

namespace {

testsupport::FakeViewport viewport;

void drawSomething(float x) {
    const float triangle[9] = {x, 0, 0, x + 0.2f, 0, 0, x, 0.2f, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    dvisiAreaCommand c;
    c.count = 3;
    c.options = 0x10 | 2;
    c.flag = 1;
    c.colour = 0xFF0000;
    c.kind = 1;
    c.vertices = triangle;
    c.vertexNormals = normals;
    dvisi3dtristrip(c);
    const int32_t three[1] = {3};
    dvisipolyline(three, triangle, 0xFFFFFF, 1, 1.0f);
    const int32_t two[1] = {2};
    dvisipolymarker(two, triangle, 1, 3, 0, 0xFFFFFF);
}

// One device's life through the core; every step copes with what failed before it.
void deviceLife() {
    ddzOpenDevice();
    dviISegmentManager* segments = dvisiSegmentManager();
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    if (segments && segments->SetCurrentContext(3, &viewport) == 0 && segments->OpenSegment(0, false) == 0) {
        drawSomething(0.0f);
        int32_t tag[2] = {};
        for (int transform = 0; transform < 3; ++transform) {
            segments->SetModelingXform(tag);  // the third keeps its tags in the display list store
            drawSomething(0.3f * static_cast<float>(transform));
        }
        segments->CloseSegment();
        const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f, 0, 0, 1};
        ddzPhysicalDeviceSegment* moved = nullptr;
        if (segments->OpenSegment(1, false) == 0) {
            segments->ModifyModelingXform(tag, matrix, &moved);  // waits for segment 1's close
            drawSomething(0.5f);
            segments->CloseSegment();
        }
        segments->DeleteSegment(0);
        if (segments->OpenSegment(0, false) == 0) drawSomething(0.2f);
        segments->DeleteAllForNewModelFile();
        if (lists) lists->DeleteAllViewportDisplayLists();
    }
    ddzCloseDevice();
}

std::vector<std::string> messages() {
    std::vector<std::string> list;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
    return list;
}

bool reported(const std::string& message) {
    for (const std::string& m : messages()) {
        if (m == message) return true;
    }
    return false;
}

TEST(AllocationFailures, EveryAllocationOfADevicesLifeMayFail) {
    ddzAttributes() = ddzAttributeState{};
    dviIPrimitiveBuffer* buffer = nullptr;
    ddzSegmentManager::CreatePrimitiveBuffer(new testsupport::NullPrimitiveBuffer, &buffer);
    // One clean life first: its allocations are the ones to fail, its leftovers the baseline.
    deviceLife();
    dderrClearList();
    deviceLife();
    ASSERT_EQ(dderrCount(), 0) << messages().front();
    const long baseline = pelk::liveAllocations();
    const long before = pelk::allocationCount();
    deviceLife();
    const long allocations = pelk::allocationCount() - before;
    ASSERT_GT(allocations, 12);
    ASSERT_EQ(pelk::liveAllocations(), baseline);

    for (long n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        dderrClearList();
        pelk::clearRecordedCalls();
        pelk::failAllocationAt(static_cast<int>(n));
        deviceLife();
        pelk::failAllocationAt(0);
        // The error list's own record may be the one lost; it still counts it.
        const bool lostRecord = dderrCount() > static_cast<int>(messages().size());
        if (!lostRecord) {
            EXPECT_EQ(pelk::callCount("x11abt"), 1);
            EXPECT_TRUE(reported("Out of Application Memory - Abort the Display")) << messages().front();
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The next open starts from nothing: what this life kept is what a clean one keeps.
        dderrClearList();
        deviceLife();
        EXPECT_EQ(pelk::liveAllocations(), baseline);
    }
    dvisiTerminate();
    ddzSegmentManager::DeletePrimitiveBuffer();
    dderrClearList();
}

}  // namespace
