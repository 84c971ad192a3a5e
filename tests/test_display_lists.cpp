// The display-list manager in a real context, and the driver's reserved groups.
#include "dderr.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzDLMemory.h"
#include "ddzReservedLists.h"
#include "ddzWindowsFonts.h"
#include "dviDisplayListManager.h"
#include "dvisi.h"
#include "support/TestWindows.h"

#include <string>
#include <vector>

namespace {

// Each test gets a 16 x 16 GL window and an empty, recording error list. TearDown then checks that
// the test left no pending OpenGL error.
class DisplayLists : public ::testing::Test {
protected:
    void SetUp() override {
        dderrClearList();
        dderrSetRecording(true);
    }
    void TearDown() override {
        dderrClearList();
        dderrSetRecording(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Follows next from the first record, so messages come out in list order.
    std::vector<std::string> messages() const {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }
    // The member is built before SetUp runs, so a GL context exists throughout every test.
    testsupport::GlWindow window{0, 0, 16, 16};
};

TEST_F(DisplayLists, ReservedNamesAreHandedOutInOrderUntilExhausted) {
    // Five reserved names, 1..5, given out one per call.
    dviDisplayListManager lists(5);
    uint32_t name = 0;
    for (uint32_t expected = 1; expected <= 5; ++expected) {
        ASSERT_EQ(lists.AllocateReservedDisplayListId(&name), 0);
        EXPECT_EQ(name, expected);
    }
    name = 77;
    // Exhaustion returns 2, leaves the output untouched and adds one message per failing call.
    EXPECT_EQ(lists.AllocateReservedDisplayListId(&name), 2);
    EXPECT_EQ(name, 77u);  // not written
    EXPECT_EQ(lists.AllocateReservedDisplayListId(&name), 2);
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Exceeding maximum number of reserved display lists"));
}

TEST_F(DisplayLists, DynamicNamesAreConsecutiveAboveTheReservedRange) {
    dviDisplayListManager lists(5);
    uint32_t names[4] = {};
    // Dynamic names start above the reserved 5 and are consecutive; HighestId becomes the last of
    // them.
    ASSERT_EQ(lists.AllocateDisplayListIds(4, names), 0);
    EXPECT_GT(names[0], 5u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(names[i], names[0] + static_cast<uint32_t>(i));
    EXPECT_EQ(lists.HighestId(), names[3]);
    uint32_t none[1] = {9};
    // A count of 0 is refused with 2 and a message.
    EXPECT_EQ(lists.AllocateDisplayListIds(0, none), 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to allocate display lists"});
}

TEST_F(DisplayLists, DeletingSkipsReservedNamesAndTracksTheHighWaterMark) {
    dviDisplayListManager lists(5);
    uint32_t names[3] = {};
    lists.AllocateDisplayListIds(3, names);
    for (uint32_t n : names) {
        // Opening and closing compiles each name, so glIsList sees it.
        lists.OpenDisplayList(n);
        lists.CloseDisplayList();
    }
    const uint32_t mixed[2] = {2, names[1]};
    // The reserved 2 is reported and skipped, yet the call still returns 0 and deletes names[1].
    EXPECT_EQ(lists.DeleteDisplayList(2, mixed), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Trying to delete reserved display list"});
    EXPECT_FALSE(glIsList(names[1]));
    EXPECT_TRUE(glIsList(names[0]));
    EXPECT_EQ(lists.HighestId(), names[2]);
    lists.DeleteDisplayList(1, &names[2]);
    // With names n, n+1, n+2 and n+1 already deleted, deleting n+2 leaves HighestId at n+1.
    EXPECT_EQ(lists.HighestId(), names[2] - 1);  // by exactly one, though that name is gone
}

TEST_F(DisplayLists, DeleteAllKeepsTheReservedLists) {
    dviDisplayListManager lists(5);
    uint32_t reserved = 0;
    lists.AllocateReservedDisplayListId(&reserved);
    lists.OpenDisplayList(reserved);
    lists.CloseDisplayList();
    uint32_t names[2] = {};
    lists.AllocateDisplayListIds(2, names);
    lists.OpenDisplayList(names[1]);
    lists.CloseDisplayList();
    // Deleting all dynamic lists keeps the compiled reserved one and drops HighestId back to the
    // reserved count, 5.
    EXPECT_EQ(lists.DeleteAllViewportDisplayLists(), 0);
    EXPECT_EQ(lists.HighestId(), 5u);
    EXPECT_TRUE(glIsList(reserved));
    EXPECT_FALSE(glIsList(names[1]));
    EXPECT_EQ(lists.DeleteAllViewportDisplayLists(), 0);  // nothing dynamic left: nothing to do
    EXPECT_TRUE(messages().empty());
}

// Delete-all reaches the names handed out since the last delete-all and nothing
// below them: a list the driver never handed out survives, however names grow.
TEST_F(DisplayLists, DeleteAllDeletesOnlyTheNamesHandedOutSinceTheLast) {
    dviDisplayListManager lists(5);
    // Made outside the manager, so it must survive every delete-all.
    const GLuint foreign = glGenLists(1);  // someone else's list, below the driver's next names
    glNewList(foreign, GL_COMPILE);
    glEndList();
    for (int round = 0; round < 2; ++round) {
        uint32_t names[3] = {};
        ASSERT_EQ(lists.AllocateDisplayListIds(3, names), 0);
        EXPECT_GT(names[0], foreign);
        // LowestId marks the first name of this round, which is the lower end of what delete-all
        // removes.
        EXPECT_EQ(lists.LowestId(), names[0]);
        for (uint32_t name : names) {
            lists.OpenDisplayList(name);
            lists.CloseDisplayList();
        }
        EXPECT_EQ(lists.DeleteAllViewportDisplayLists(), 0);
        for (uint32_t name : names) EXPECT_FALSE(glIsList(name)) << name;
        EXPECT_TRUE(glIsList(foreign));
        // After each round HighestId is 5 again, and the second round's names still lie above the
        // foreign list.
        EXPECT_EQ(lists.HighestId(), 5u);
    }
    // Frees the foreign list so it does not outlive the test in the shared context.
    glDeleteLists(foreign, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DisplayLists, InvertedRangeIsReportedAndLeavesNoOpenGlError) {
    dviDisplayListManager lists(5);
    // 9..3 is reported but returns 0; TearDown's glGetError check shows no GL call ran on the
    // inverted range.
    EXPECT_EQ(lists.DeleteRangeDisplayLists(9, 3), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Invalid display list range"});
}

TEST_F(DisplayLists, DestructionFreesEveryListReservedOnesIncluded) {
    uint32_t reserved = 0;
    {
        dviDisplayListManager lists(3);
        lists.AllocateReservedDisplayListId(&reserved);
        lists.OpenDisplayList(reserved);
        lists.CloseDisplayList();
    }
    // Destruction at scope end removed even the reserved list.
    EXPECT_FALSE(glIsList(reserved));
}

TEST_F(DisplayLists, CloseDrainsOpenGlErrorsIntoTheList) {
    dviDisplayListManager lists(1);
    uint32_t name = 0;
    lists.AllocateReservedDisplayListId(&name);
    lists.OpenDisplayList(name);
    GLint value = 0;
    // The error this query raises is the one that CloseDisplayList must collect.
    glGetIntegerv(0x7fff, &value);  // queries run at once, even while compiling
    lists.CloseDisplayList();
    // Close turns the pending GL error into exactly one record, whose line field the test expects
    // to be 176.
    EXPECT_EQ(dderrCount(), 1);
    EXPECT_EQ(dderrFirst()->line, 176);
}

TEST(ReservedGroups, EveryOpenReservesTheGroupsInOrderAndTerminateFreesThem) {
    ddzOpenDevice();
    const ddzReservedLists& r = ddzReserved();
    // From these values: markers use 1..9, stipple 10..12, fonts 13..5340 (5328 names),
    // surface-texture state 5341..5344, Phong on/off 5345..5356, then one name each for Phong
    // textures and surface textures, and dynamic control 5359..5360.
    EXPECT_EQ(r.markers, 1u);
    EXPECT_EQ(r.stippleOn, 10u);
    EXPECT_EQ(r.stippleOff, 11u);
    EXPECT_EQ(r.stipplePattern, 12u);
    EXPECT_EQ(r.fonts, 13u);
    EXPECT_EQ(r.surfaceTextureState, 13u + 5328u);
    EXPECT_EQ(r.phongOnOff, 5345u);
    EXPECT_EQ(r.phongTextures, 5357u);
    EXPECT_EQ(r.surfaceTextures, 5358u);
    EXPECT_EQ(r.dynamicDisplayControl, 5359u);
    auto* lists = static_cast<dviDisplayListManager*>(dvisiDisplayListManager());
    ASSERT_NE(lists, nullptr);
    // 5360 reserved names with HighestId also 5360, so no reserved name is left.
    EXPECT_EQ(lists->ReservedCount(), 5360u);
    EXPECT_EQ(lists->HighestId(), 5360u);
    EXPECT_TRUE(glIsList(r.stippleOn));
    EXPECT_TRUE(glIsList(r.stipplePattern));
    EXPECT_TRUE(glIsList(r.dynamicDisplayControl + 1));
    uint32_t next = 0;
    // Through the dvisi wrapper, exhaustion returns -1, whereas with no manager it returns 2.
    EXPECT_EQ(dvisiAllocateReservedDisplayListId(&next), -1);  // the whole range is taken

    const int32_t deviceControl = 1, terminate = 2;
    // Class 1 code 2 terminates: the manager is gone and its reserved lists are deleted.
    ddzCommand(&deviceControl, &terminate, nullptr, nullptr);
    EXPECT_EQ(dvisiDisplayListManager(), nullptr);
    EXPECT_FALSE(glIsList(r.stippleOn));
    EXPECT_EQ(dvisiAllocateReservedDisplayListId(&next), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Closes the device and clears the list, since this test has no fixture to do it.
    ddzCloseDevice();
    dderrClearList();
}

}  // namespace

namespace {

TEST(MarkerLists, OpenCompilesTheNineBitmapsAndCountsTheFixedLists) {
    ddzOpenDevice();
    const uint32_t first = ddzReserved().markers;
    for (uint32_t i = 0; i < 9; ++i) EXPECT_TRUE(glIsList(first + i));
    uint32_t base = 0;
    ddzDLBaseSize(&base);
    // Six fixed lists, nine 17 x 17 marker bitmaps, and 224 characters of each font.
    const ddzOpenGLFontTable& fonts = OpenGLFontTable();
    double fontBytes = 0;
    // For example, an 8 x 16 font adds 224 * (4 + 16) = 4480 bytes.
    for (int i = 0; i < fonts.count; ++i) fontBytes += 224.0 * (4 + fonts.fonts[i].width * fonts.fonts[i].height / 8.0);
    // The nine bitmaps are 9 * 17 * 17 / 8 = 325.125 bytes. Six fixed and nine marker lists cost 4
    // bytes each, and the cast drops the fraction.
    EXPECT_EQ(base, static_cast<uint32_t>((6 + 9) * 4 + 325.125 + fontBytes));
    // The plus marker (type 2, list 1) drawn at a raster position; its centre pixel is 8 from the
    // bitmap's corner, which lies 9 below and left of the raster position.
    glViewport(0, 0, 64, 64);
    // Maps coordinates onto pixels, so raster position (20, 20) is pixel (20, 20).
    testsupport::projectOntoPixels(64, 64, 1);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glRasterPos2i(20, 20);
    // Marker type 2 is the second list, offset 1 from the first.
    glCallList(first + 2 - 1);
    glFinish();
    GLubyte centre[3], arm[3], corner[3];
    glReadBuffer(GL_BACK);
    // The corner is at 20 - 9 = 11, and 11 + 8 = 19 is the centre. (26, 19) lies 7 right on the
    // arm, while (24, 24) lies off both arms and stays black.
    glReadPixels(19, 19, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    glReadPixels(26, 19, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, arm);
    glReadPixels(24, 24, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(arm[0], 255);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ddzCloseDevice();
}

}  // namespace
