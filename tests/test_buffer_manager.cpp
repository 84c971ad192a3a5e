// The buffer manager in a real double-buffered context: which viewports a
// repair, an update or a swap re-renders, what the window shows afterwards,
// what the front/back flags claim, the refusals of single buffering and of bad
// ids and rectangles, and the draw-buffer selection.
#include "dderr.h"
#include "ddzBufferManager.h"
#include "dviIViewportRenderer.h"
#include "support/TestWindows.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 128, kHeight = 64;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080;
// Viewport 0 is the left half of the window, viewport 1 the right half (window coordinates, origin bottom left).
const ddzBufferRect kLeft{0, 0, 64, 64}, kRight{64, 0, 64, 64};
// Lies wholly inside viewport 0 and touches none of viewport 1's edges.
const ddzBufferRect kInsideLeft{8, 8, 16, 16};
const ddzBufferRect kWholeWindow{0, 0, kWidth, kHeight};

// Fills a viewport's rectangle of the current draw buffer with its colour and
// records the id and the draw buffer it was given.
class RecordingRenderer : public dviIViewportRenderer {
public:
    // Indexed by viewport id. Ids 2..4 start with empty rectangles and blue, so tests must set a
    // rectangle before drawing them.
    ddzBufferRect rects[5] = {kLeft, kRight, {}, {}, {}};
    uint32_t colours[5] = {kRed, kGreen, kBlue, kBlue, kBlue};
    // -99 matches no id, so no render fails unless a test sets this.
    int failingId = -99;
    int failure = 0;
    std::vector<int> rendered;
    std::vector<GLint> drawBuffers;

    // Counts overlay passes: RenderOverlay counts one, and so does each call of RenderViewport.
    int overlays = 0;

    int RenderViewport(int id) override {
        const int status = RenderRegularViewport(id);
        ++overlays;
        return status;
    }
    int RenderOverlay() override { return ++overlays, 0; }
    // The id and the draw buffer are recorded before the failure check, so a failing render still
    // appears in rendered and drawBuffers.
    int RenderRegularViewport(int id) override {
        rendered.push_back(id);
        GLint buffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &buffer);
        drawBuffers.push_back(buffer);
        // On failure nothing is drawn and the test's status goes back to the manager.
        if (id == failingId) return failure;
        fill(rects[id], colours[id]);
        return 0;
    }

    static void fill(const ddzBufferRect& r, uint32_t rgb) {
        glEnable(GL_SCISSOR_TEST);
        // The scissor confines glClear to the rectangle, and it is disabled again afterwards so
        // that later clears reach the whole buffer. For example, 0xFF0000 becomes the clear colour
        // (1, 0, 0).
        glScissor(r.x, r.y, r.width, r.height);
        glClearColor(static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                     static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

struct Report {
    std::string function;
    int severity;
    std::string message;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.function << " [" << r.severity << "] " << r.message;
}

// Walks the recorded error list through next, checking that each record has kind 1 and no object,
// and keeps the function, the severity and the message for comparison.
std::vector<Report> reports() {
    std::vector<Report> all;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) {
        EXPECT_EQ(r->kind, 1);
        EXPECT_EQ(r->object, nullptr);
        all.push_back({r->function, r->severity, r->message});
    }
    return all;
}

struct Flags {
    bool front, back;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "(front " << f.front << ", back " << f.back << ")";
}

class BufferManager : public ::testing::Test {
protected:
    void SetUp() override {
        dderrSetRecording(true);
        dderrClearList();
    }
    void TearDown() override {
        // The manager is destroyed first, so any GL calls made by its destructor are covered by
        // the error check below. The cover is then removed, so no window outlives the test.
        manager.reset();
        uncover();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        dderrClearList();
        dderrSetRecording(false);
    }

    // A manager with viewports 0 (left) and 1 (right), both stale.
    ddzBufferManager& make(bool capable, bool swapCopies, bool swapHint = false, bool forceBackRefresh = false) {
        // Replaces any manager from an earlier case. Viewports 0 and 1 are only added here and
        // never marked current.
        manager = std::make_unique<ddzBufferManager>(capable, swapCopies, swapHint, forceBackRefresh, window.hwnd(),
                                                     window.dc(), &renderer);
        EXPECT_EQ(manager->AddViewport(0, kLeft), 0);
        EXPECT_EQ(manager->AddViewport(1, kRight), 0);
        return *manager;
    }

    Flags flags(int id) const { return {manager->IsFrontCurrent(id), manager->IsBackCurrent(id)}; }

    // Both viewports drawn into both buffers and recorded as such.
    void drawBothIntoBothBuffers() {
        ASSERT_EQ(manager->SetDrawBufferToFrontAndBack(), 0);
        for (int id : {0, 1}) {
            // One fill with GL_FRONT_AND_BACK selected lands in both buffers, so marking both
            // flags current matches what the buffers really hold.
            RecordingRenderer::fill(renderer.rects[id], renderer.colours[id]);
            ASSERT_EQ(manager->SetViewportFrontBackSame(id, true, true), 0);
        }
        ASSERT_EQ(manager->SetDrawBufferToBack(), 0);
        // Flushed so the front shows both colours before the recordings are cleared for the
        // operation under test.
        glFlush();
        renderer.rendered.clear();
        renderer.drawBuffers.clear();
    }

    // What an expose finds: the front buffer wiped behind the manager's back.
    void wipeFront() {
        // Drawing directly with glDrawBuffer leaves the manager believing the front still holds
        // its viewports. The selection the manager holds is then restored, so the GL state and the
        // manager's record agree again.
        glDrawBuffer(GL_FRONT);
        RecordingRenderer::fill(kWholeWindow, kGrey);
        glDrawBuffer(manager->DrawBuffer());
        glFlush();
        ASSERT_EQ(window.shownPixel(16, 32), kGrey);
    }

    // (16, 32) lies inside the left viewport and (96, 32) inside the right one.
    uint32_t shownLeft() const { return window.shownPixel(16, 32); }
    uint32_t shownRight() const { return window.shownPixel(96, 32); }

    // Another top-level window over the right side of the graphics window.
    void cover() {
        ASSERT_EQ(cover_, nullptr);
        // Spans x 100..160 and y 8..48, over part of the right viewport.
        cover_ = testsupport::createTopLevel(100, 8, 60, 40);
        ShowWindow(cover_, SW_SHOW);
        RECT box;
        // The window manager updates the clip asynchronously; a complex clip region shows that
        // part of the window is now hidden.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return GetClipBox(window.dc(), &box) == COMPLEXREGION; }));
    }
    void uncover() {
        if (!cover_) return;
        DestroyWindow(cover_);
        cover_ = nullptr;
        RECT box;
        // Waits for a simple clip region again, so the next case starts with the window fully
        // visible.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return GetClipBox(window.dc(), &box) == SIMPLEREGION; }));
    }

    testsupport::GlWindow window{0, 0, kWidth, kHeight};
    RecordingRenderer renderer;
    std::unique_ptr<ddzBufferManager> manager;

private:
    HWND cover_ = nullptr;
};

TEST_F(BufferManager, FirstRepairRendersEveryViewportIntoTheBackAndShowsIt) {
    for (bool swapCopies : {true, false}) {
        SCOPED_TRACE(swapCopies ? "swap copies" : "swap exchanges");
        renderer.rendered.clear();
        renderer.overlays = 0;
        make(true, swapCopies);
        EXPECT_EQ(manager->DrawBuffer(), static_cast<GLenum>(GL_BACK));
        EXPECT_EQ(manager->RepairGraphicsWindow(kWholeWindow), 0);
        EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 1}));
        // Every viewport is stale at first, so both are rendered into the back and then swapped to
        // the front.
        EXPECT_EQ(renderer.overlays, 1);  // once over both, not once for each
        EXPECT_EQ(shownLeft(), kRed);
        EXPECT_EQ(shownRight(), kGreen);
        EXPECT_FALSE(manager->IsObscured());
        // After the swap the front is current; the back stays current only when swaps copy the
        // back instead of exchanging the buffers.
        for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, swapCopies}));
    }
    EXPECT_TRUE(reports().empty());
}

// Both viewports good in both buffers, the front wiped, then an expose inside viewport 0.
TEST_F(BufferManager, RepairReRendersOnlyWhatTheSwapCannotRestore) {
    struct Case {
        const char* name;
        bool swapCopies, forceBackRefresh, rightStaleBefore;
        std::vector<int> rendered;
        Flags left, right;
    };
    const Case cases[] = {
        {"copy: one swap of the intact back", true, false, false, {}, {true, true}, {true, true}},
        {"copy with forced refresh", true, true, false, {0}, {true, true}, {true, true}},
        {"exchange: the touched viewport", false, false, false, {0}, {true, false}, {true, false}},
        {"exchange: and an already stale one", false, false, true, {0, 1}, {true, false}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.colours[0] = kRed, renderer.colours[1] = kGreen;
        make(true, c.swapCopies, false, c.forceBackRefresh);
        drawBothIntoBothBuffers();
        if (c.rightStaleBefore) {
            // Marks viewport 1's back stale while its front stays current, so it is re-rendered
            // even though the expose rectangle does not touch it.
            ASSERT_EQ(manager->SetViewportFrontBackSame(1, true, false), 0);
        }
        // A re-rendered viewport shows its new colour; one restored from the back, its old one.
        renderer.colours[0] = kBlue, renderer.colours[1] = kYellow;
        wipeFront();
        EXPECT_EQ(manager->RepairGraphicsWindow(kInsideLeft), 0);
        EXPECT_EQ(renderer.rendered, c.rendered);
        for (GLint buffer : renderer.drawBuffers) EXPECT_EQ(buffer, GL_BACK);
        // A re-rendered viewport shows its new colour (blue) and one restored from the back shows
        // red. With copying swaps and no forced refresh, the intact back is swapped out as it is.
        EXPECT_EQ(shownLeft(), c.rendered.empty() ? kRed : kBlue);
        EXPECT_EQ(shownRight(), c.rightStaleBefore ? kYellow : kGreen);
        // The front read through GL agrees with what the window shows.
        EXPECT_EQ(window.glPixel(GL_FRONT, 16, 32), shownLeft());
        EXPECT_EQ(flags(0), c.left);
        EXPECT_EQ(flags(1), c.right);
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(BufferManager, RectangleTouchingAnEdgeCountsAsTouching) {
    struct Case {
        const char* name;
        ddzBufferRect rect;
        bool touches;
    };
    // Viewport 0 at x 16..32, y 16..32.
    const Case cases[] = {
        {"inside", {18, 18, 2, 2}, true},
        {"right edge", {32, 20, 8, 8}, true},
        {"right of it", {33, 20, 8, 8}, false},
        {"left edge", {8, 20, 8, 8}, true},
        {"left of it", {7, 20, 8, 8}, false},
        {"top edge", {20, 32, 4, 4}, true},
        {"above it", {20, 33, 4, 4}, false},
        {"bottom edge", {20, 8, 4, 8}, true},
        {"below it", {20, 7, 4, 8}, false},
        {"corner", {32, 32, 4, 4}, true},
        {"around it", {0, 0, 64, 64}, true},
    };
    // Viewport 0 spans 16..32 in x and y. Edges count on both sides: {32, 20, 8, 8} starts at 16 +
    // 16 = 32 and touches, while {7, 20, 8, 8} ends at 7 + 8 = 15 and does not.
    renderer.rects[0] = {16, 16, 16, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.rendered.clear();
        // A fresh manager for each case, with viewport 0 current in both buffers, so only a
        // touching rectangle makes it render.
        manager = std::make_unique<ddzBufferManager>(true, false, false, false, window.hwnd(), window.dc(), &renderer);
        ASSERT_EQ(manager->AddViewport(0, renderer.rects[0]), 0);
        ASSERT_EQ(manager->SetViewportFrontBackSame(0, true, true), 0);
        EXPECT_EQ(manager->RepairGraphicsWindow(c.rect), 0);
        EXPECT_EQ(renderer.rendered, c.touches ? std::vector<int>{0} : std::vector<int>{});
        // The front is current afterwards whether the viewport was re-rendered or restored by the
        // swap.
        EXPECT_TRUE(manager->IsFrontCurrent(0));
    }
}

// Whatever is drawn or swapped while the window is partly covered leaves the
// viewports it concerns stale in both buffers, and the next repair re-renders them.
TEST_F(BufferManager, CoveredWindowTrustsNeitherBuffer) {
    struct Case {
        const char* name;
        int (*operation)(ddzBufferManager&);
        std::vector<int> stale;
    };
    const Case cases[] = {
        {"front/back same", [](ddzBufferManager& m) { return m.SetViewportFrontBackSame(0, true, true); }, {0}},
        {"update display", [](ddzBufferManager& m) { return m.UpdateBufferDisplay(0); }, {0, 1}},
        {"repair", [](ddzBufferManager& m) { return m.RepairGraphicsWindow(kInsideLeft); }, {0, 1}},
    };
    // A single manager serves all three cases; drawBothIntoBothBuffers sets both viewports current
    // again at the start of each.
    make(true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawBothIntoBothBuffers();
        EXPECT_FALSE(manager->IsObscured());
        cover();
        EXPECT_EQ(c.operation(*manager), 0);
        EXPECT_TRUE(manager->IsObscured());
        for (int id : {0, 1}) {
            // Viewports listed in stale must have both flags cleared; the others must keep both.
            const bool stale = std::find(c.stale.begin(), c.stale.end(), id) != c.stale.end();
            EXPECT_EQ(flags(id), (stale ? Flags{false, false} : Flags{true, true})) << "viewport " << id;
        }
        uncover();
        renderer.rendered.clear();
        // The first repair after uncovering re-renders exactly the stale viewports, and both
        // buffers are then trusted again.
        EXPECT_EQ(manager->RepairGraphicsWindow(kInsideLeft), 0);
        EXPECT_FALSE(manager->IsObscured());
        EXPECT_EQ(renderer.rendered, c.stale);
        EXPECT_EQ(shownLeft(), kRed);
        EXPECT_EQ(shownRight(), kGreen);
        for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, true}));
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(BufferManager, UpdateShowsTheRenderedViewportAndRendersTheStaleOthers) {
    for (bool swapCopies : {true, false}) {
        SCOPED_TRACE(swapCopies ? "swap copies" : "swap exchanges");
        renderer.rendered.clear();
        make(true, swapCopies);
        // Viewport 0 is drawn by hand into the back; UpdateBufferDisplay(0) treats it as rendered,
        // renders only the stale viewport 1 and swaps.
        RecordingRenderer::fill(kLeft, kRed);
        EXPECT_EQ(manager->UpdateBufferDisplay(0), 0);
        EXPECT_EQ(renderer.rendered, std::vector<int>{1});
        EXPECT_EQ(shownLeft(), kRed);
        EXPECT_EQ(shownRight(), kGreen);
        for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, swapCopies}));
    }
    renderer.rendered.clear();
    // Without double buffering nothing is rendered or swapped: viewport 0 only becomes front
    // current and viewport 1 stays stale.
    make(false, false);
    EXPECT_EQ(manager->UpdateBufferDisplay(0), 0);
    EXPECT_TRUE(renderer.rendered.empty());
    EXPECT_EQ(flags(0), (Flags{true, false}));
    EXPECT_EQ(flags(1), (Flags{false, false}));
    EXPECT_TRUE(reports().empty());
}

// After a swap the front shows what the back held; the back keeps it only when swaps copy.
TEST_F(BufferManager, PlainSwapMovesTheBackPictureToTheFront) {
    struct Case {
        const char* name;
        bool swapCopies;
        Flags before, after;
    };
    // With a copying swap from a stale back, the front receives stale content, so both flags end
    // false. An exchange always leaves the back stale, since it then holds the old front.
    const Case cases[] = {
        {"copy, both current", true, {true, true}, {true, true}},
        {"copy, back only", true, {false, true}, {true, true}},
        {"copy, front only", true, {true, false}, {false, false}},
        {"exchange, both current", false, {true, true}, {true, false}},
        {"exchange, back only", false, {false, true}, {true, false}},
        {"exchange, front only", false, {true, false}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(true, c.swapCopies);
        RecordingRenderer::fill(kWholeWindow, kBlue);
        ASSERT_EQ(manager->SetViewportFrontBackSame(0, c.before.front, c.before.back), 0);
        // Swap and SwapBuffer are both exercised from the same starting flags and must update them
        // the same way.
        manager->Swap();
        EXPECT_EQ(shownLeft(), kBlue);
        EXPECT_EQ(flags(0), c.after);
        ASSERT_EQ(manager->SetViewportFrontBackSame(0, c.before.front, c.before.back), 0);
        EXPECT_EQ(manager->SwapBuffer(), 0);
        EXPECT_EQ(flags(0), c.after);
    }
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(renderer.rendered.empty());
}

TEST_F(BufferManager, SingleBufferingRefusesTheBackBuffer) {
    using Reports = std::vector<Report>;
    struct Case {
        const char* name;
        int (*operation)(ddzBufferManager&);
        int status;
        Reports expected;
    };
    // Every refusal returns 2 with one severity-4 report. The exception is UpdateFrontFromBack,
    // which passes on its inner SwapBuffer refusal and then adds a second report of its own, with
    // severity -1 and a status of -1. The plain Swap reports nothing.
    const Case cases[] = {
        {"double buffering on", [](ddzBufferManager& m) { return m.SetDoubleBuffering(true); }, 2,
         {{"ddzBufferManager::SetDoubleBuffering", 4, "Not capable of double buffering"}}},
        {"draw to back", [](ddzBufferManager& m) { return m.SetDrawBufferToBack(); }, 2,
         {{"ddzBufferManager::SetDrawBufferToBack", 4, "Can't set draw mode to back when single buffering"}}},
        {"draw to front and back", [](ddzBufferManager& m) { return m.SetDrawBufferToFrontAndBack(); }, 2,
         {{"ddzBufferManager::SetDrawBufferToFrontAndBack", 4,
           "Can't set draw mode to front and back when single buffering"}}},
        {"swap", [](ddzBufferManager& m) { return m.SwapBuffer(); }, 2,
         {{"ddzBufferManager::SwapBuffer", 4, "Can't swap buffers when single buffering"}}},
        {"update front from back", [](ddzBufferManager& m) { return m.UpdateFrontFromBack(0); }, -1,
         {{"ddzBufferManager::SwapBuffer", 4, "Can't swap buffers when single buffering"},
          {"ddzBufferManager::UpdateFrontFromBack", -1, "User Abort Detected"}}},
        {"prepare back buffer", [](ddzBufferManager& m) { return m.PrepareBackBufferForSwap(-2); }, 2,
         {{"ddzBufferManager::PrepareBackBufferForSwap", 4, "Can't prepare back buffer when single buffering"}}},
        {"plain swap", [](ddzBufferManager& m) { return m.Swap(), 0; }, 0, {}},
    };
    make(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dderrClearList();
        EXPECT_EQ(c.operation(*manager), c.status);
        EXPECT_EQ(reports(), c.expected);
        EXPECT_FALSE(manager->IsDoubleBuffering());
        EXPECT_EQ(manager->DrawBuffer(), static_cast<GLenum>(GL_FRONT));
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        // A refused request must leave both the manager's selection and the GL draw buffer on the
        // front.
        EXPECT_EQ(drawBuffer, GL_FRONT);
    }
    EXPECT_TRUE(renderer.rendered.empty());
    EXPECT_FALSE(manager->IsDoubleBufferCapable());

    // Switched off on a capable format, the same requests are refused, but switching on is allowed.
    make(true, true);
    ASSERT_EQ(manager->SetDoubleBuffering(false), 0);
    for (const Case& c : cases) {
        // Skipped by address: switching on is allowed on a capable format, so the first case would
        // not be refused.
        if (&c == &cases[0]) continue;
        SCOPED_TRACE(std::string("switched off: ") + c.name);
        dderrClearList();
        EXPECT_EQ(c.operation(*manager), c.status);
        EXPECT_EQ(reports(), c.expected);
    }
    EXPECT_TRUE(renderer.rendered.empty());
    dderrClearList();
    EXPECT_EQ(manager->SetDoubleBuffering(true), 0);
    EXPECT_EQ(manager->DrawBuffer(), static_cast<GLenum>(GL_BACK));
}

TEST_F(BufferManager, SwitchingDoubleBufferingMakesEveryBackStale) {
    make(true, true);
    for (int id : {0, 1}) ASSERT_EQ(manager->SetViewportFrontBackSame(id, true, true), 0);
    // Setting the value already in force leaves every flag as it was.
    EXPECT_EQ(manager->SetDoubleBuffering(true), 0);
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, true})) << "an unchanged setting keeps them";

    EXPECT_EQ(manager->SetDoubleBuffering(false), 0);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Switching off also moves the GL draw buffer to the front, and every back becomes stale.
    EXPECT_EQ(drawBuffer, GL_FRONT);
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, false}));
    ASSERT_EQ(manager->SetViewportFrontBackSame(0, true, true), 0);
    EXPECT_EQ(flags(0), (Flags{true, false})) << "single buffering keeps no back";

    EXPECT_EQ(manager->SetDoubleBuffering(true), 0);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);
    // Switching back on restores GL_BACK, but every back stays stale until it is rendered again,
    // so the next repair renders both viewports.
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, false}));
    renderer.rendered.clear();
    EXPECT_EQ(manager->RepairGraphicsWindow(kInsideLeft), 0);
    EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 1}));
    EXPECT_EQ(shownRight(), kGreen);
}

// The GL's draw buffer is changed behind the manager's back: a selection the
// manager holds already must not reach glDrawBuffer, a different one must.
TEST_F(BufferManager, DrawBufferIsCalledOnlyOnAChange) {
    make(true, true);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);

    glDrawBuffer(GL_FRONT_LEFT);
    EXPECT_EQ(manager->SetDrawBufferToBack(), 0);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // The manager already held GL_BACK, so it made no glDrawBuffer call and the GL kept the
    // GL_FRONT_LEFT set behind its back.
    EXPECT_EQ(drawBuffer, GL_FRONT_LEFT) << "GL_BACK was selected already";

    struct Step {
        int (ddzBufferManager::*select)();
        GLenum expected;
    };
    const Step steps[] = {
        {&ddzBufferManager::SetDrawBufferToFront, GL_FRONT},
        {&ddzBufferManager::SetDrawBufferToFrontAndBack, GL_FRONT_AND_BACK},
        {&ddzBufferManager::SetDrawBufferToBack, GL_BACK},
        {&ddzBufferManager::SetDrawBufferToFront, GL_FRONT},
    };
    for (const Step& s : steps) {
        // Calls the selecting member function through a pointer to member.
        EXPECT_EQ(((*manager).*s.select)(), 0);
        EXPECT_EQ(manager->DrawBuffer(), s.expected);
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_EQ(drawBuffer, static_cast<GLint>(s.expected));
        // GL_BACK_LEFT is set behind the manager's back; repeating the same selection must leave
        // it there.
        glDrawBuffer(GL_BACK_LEFT);
        EXPECT_EQ(((*manager).*s.select)(), 0);
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_EQ(drawBuffer, GL_BACK_LEFT) << "repeated selection of " << s.expected;
        // Restores the GL to the manager's selection, so the next step starts from agreeing state.
        glDrawBuffer(s.expected);
    }
    EXPECT_TRUE(reports().empty());
}

// Drawing selected into the front for posted segments: a preparation still renders into the back.
TEST_F(BufferManager, PreparationRendersIntoTheBackAndRestoresTheSelection) {
    make(true, true);
    ASSERT_EQ(manager->SetDrawBufferToFront(), 0);
    glDrawBuffer(GL_FRONT);
    RecordingRenderer::fill(kWholeWindow, kGrey);
    // kNoViewport renders every stale viewport; both are stale, so both are drawn, each with
    // GL_BACK selected.
    EXPECT_EQ(manager->PrepareBackBufferForSwap(ddzBufferManager::kNoViewport), 0);
    EXPECT_EQ(renderer.drawBuffers, (std::vector<GLint>{GL_BACK, GL_BACK}));
    EXPECT_EQ(window.glPixel(GL_BACK, 16, 32), kRed);
    // The front keeps the grey drawn by hand, so the preparation did not touch it.
    EXPECT_EQ(window.glPixel(GL_FRONT, 16, 32), kGrey);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // The front selection made before the preparation is back in force, in both the GL and the
    // manager.
    EXPECT_EQ(drawBuffer, GL_FRONT);
    EXPECT_EQ(manager->DrawBuffer(), static_cast<GLenum>(GL_FRONT));
}

TEST_F(BufferManager, RenderingFailureLeavesItsViewportStaleAndTheOthersGoOn) {
    make(true, true);
    renderer.failingId = 0;
    renderer.failure = -1;
    // The repair itself still returns 0. The failure is reported once, under
    // PrepareBackBufferForSwap, with the renderer's status of -1 as its severity.
    EXPECT_EQ(manager->RepairGraphicsWindow(kWholeWindow), 0);
    EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 1}));
    EXPECT_EQ(reports(), (std::vector<Report>{{"ddzBufferManager::PrepareBackBufferForSwap", -1,
                                               "Error rendering viewport"}}));
    // The viewport that failed is trusted in neither buffer, while viewport 1 was rendered and
    // swapped as usual.
    EXPECT_EQ(flags(0), (Flags{false, false}));
    EXPECT_EQ(flags(1), (Flags{true, true}));
    EXPECT_EQ(shownRight(), kGreen);

    renderer.failingId = -99;
    renderer.rendered.clear();
    EXPECT_EQ(manager->RepairGraphicsWindow(kInsideLeft), 0);
    // Only viewport 0 is stale now, so the repair renders it alone.
    EXPECT_EQ(renderer.rendered, std::vector<int>{0});
    EXPECT_EQ(shownLeft(), kRed);

    // Single buffering renders the touched viewports into the front at once.
    dderrClearList();
    renderer.failingId = 1;
    renderer.failure = 4;
    renderer.rendered.clear();
    ASSERT_EQ(manager->SetDoubleBuffering(false), 0);
    EXPECT_EQ(manager->RepairGraphicsWindow(kWholeWindow), 0);
    EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 1}));
    EXPECT_EQ(renderer.drawBuffers.back(), GL_FRONT);
    // The severity of the report again equals the renderer's status, here 4.
    EXPECT_EQ(reports(),
              (std::vector<Report>{{"ddzBufferManager::RepairGraphicsWindow", 4, "Error rendering viewport"}}));
    // Viewport 0 rendered into the front only, so its back stays stale; viewport 1 failed and is
    // stale in both buffers.
    EXPECT_EQ(flags(0), (Flags{true, false}));
    EXPECT_EQ(flags(1), (Flags{false, false}));
}

TEST_F(BufferManager, IdsOutOfRangeAreRefusedAndChangeNothing) {
    struct Case {
        const char* function;
        int (*operation)(ddzBufferManager&, int);
    };
    const Case cases[] = {
        {"AddViewport", [](ddzBufferManager& m, int id) { return m.AddViewport(id, kLeft); }},
        {"DeleteViewport", [](ddzBufferManager& m, int id) { return m.DeleteViewport(id); }},
        {"SetViewportFrontBackSame",
         [](ddzBufferManager& m, int id) { return m.SetViewportFrontBackSame(id, false, false); }},
        {"UpdateBufferDisplay", [](ddzBufferManager& m, int id) { return m.UpdateBufferDisplay(id); }},
        {"UpdateFrontFromBack", [](ddzBufferManager& m, int id) { return m.UpdateFrontFromBack(id); }},
        {"PrepareBackBufferForSwap", [](ddzBufferManager& m, int id) { return m.PrepareBackBufferForSwap(id); }},
    };
    make(true, true);
    ASSERT_EQ(manager->SetViewportFrontBackSame(0, true, true), 0);
    for (const Case& c : cases) {
        // Each id in this list is refused by every operation with status 2 and a report naming the
        // operation.
        for (int id : {5, -1, -2, -3}) {
            if (id == -2 && std::string(c.function) == "PrepareBackBufferForSwap") continue;
            SCOPED_TRACE(std::string(c.function) + " " + std::to_string(id));
            dderrClearList();
            EXPECT_EQ(c.operation(*manager, id), 2);
            EXPECT_EQ(reports(), (std::vector<Report>{
                                     {std::string("ddzBufferManager::") + c.function, 4, "Viewport id out of range"}}));
            // A refused call changes no flags and deletes no viewport.
            EXPECT_EQ(flags(0), (Flags{true, true}));
            EXPECT_EQ(flags(1), (Flags{false, false}));
            EXPECT_TRUE(manager->IsPresent(0) && manager->IsPresent(1));
        }
    }
    EXPECT_TRUE(renderer.rendered.empty());

    dderrClearList();
    // Viewport 0 is current in both buffers, so kNoViewport renders only the stale viewport 1.
    EXPECT_EQ(manager->PrepareBackBufferForSwap(ddzBufferManager::kNoViewport), 0);
    EXPECT_EQ(renderer.rendered, std::vector<int>{1});
    EXPECT_TRUE(reports().empty());
}

TEST_F(BufferManager, EmptyAndNegativeRectanglesAreHandled) {
    make(true, false, true);
    // A viewport of zero width and height is accepted.
    EXPECT_EQ(manager->AddViewport(2, {10, 10, 0, 0}), 0);
    EXPECT_TRUE(manager->IsPresent(2));
    for (const ddzBufferRect& negative : {ddzBufferRect{0, 0, -1, 8}, ddzBufferRect{0, 0, 8, -1}}) {
        dderrClearList();
        // A negative width or height is refused with 2 by both AddViewport and
        // RepairGraphicsWindow, and each records a report.
        EXPECT_EQ(manager->AddViewport(3, negative), 2);
        EXPECT_FALSE(manager->IsPresent(3));
        EXPECT_EQ(manager->RepairGraphicsWindow(negative), 2);
        EXPECT_EQ(reports(), (std::vector<Report>{{"ddzBufferManager::AddViewport", 4, "Negative rectangle size"},
                                                  {"ddzBufferManager::RepairGraphicsWindow", 4,
                                                   "Negative rectangle size"}}));
    }
    EXPECT_TRUE(renderer.rendered.empty());

    // A rectangle of no area exposes nothing, even where it meets a viewport.
    for (int id : {0, 1}) ASSERT_EQ(manager->SetViewportFrontBackSame(id, true, true), 0);
    dderrClearList();
    for (const ddzBufferRect& empty : {ddzBufferRect{8, 8, 0, 8}, ddzBufferRect{8, 8, 8, 0}}) {
        // A rectangle of zero width or height renders nothing at all, not even viewport 2, which
        // is still stale.
        EXPECT_EQ(manager->RepairGraphicsWindow(empty), 0);
    }
    EXPECT_TRUE(renderer.rendered.empty());
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{true, true}));

    // The zero-size viewport is rendered like any other once it is touched.
    EXPECT_EQ(manager->RepairGraphicsWindow({0, 0, 10, 10}), 0);
    // Viewport 1 is current and is not rendered; viewport 0 and viewport 2 are.
    EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 2}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(BufferManager, WholeBufferInvalidationsReachEveryViewport) {
    make(true, true);
    EXPECT_EQ(manager->RepairGraphicsWindow(kWholeWindow), 0);
    for (int id : {0, 1}) ASSERT_EQ(flags(id), (Flags{true, true}));

    manager->ClearFrontCurrentAll();
    // ClearFrontCurrentAll clears only the front flags and ClearBackCurrentAll only the back
    // flags, each for every viewport.
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{false, true}));
    manager->ClearBackCurrentAll();
    for (int id : {0, 1}) EXPECT_EQ(flags(id), (Flags{false, false}));

    renderer.rendered.clear();
    renderer.colours[1] = kYellow;
    EXPECT_EQ(manager->RepairGraphicsWindow(kInsideLeft), 0);
    // With both flags cleared, viewport 1 is re-rendered although the rectangle lies inside
    // viewport 0, so it shows its new yellow.
    EXPECT_EQ(renderer.rendered, (std::vector<int>{0, 1}));
    EXPECT_EQ(shownRight(), kYellow);

    EXPECT_EQ(manager->DeleteViewport(1), 0);
    EXPECT_FALSE(manager->IsPresent(1));
    manager->ClearBackCurrentAll();
    renderer.rendered.clear();
    EXPECT_EQ(manager->RepairGraphicsWindow(kWholeWindow), 0);
    // The deleted viewport is no longer rendered, even by a repair of the whole window after every
    // back was made stale.
    EXPECT_EQ(renderer.rendered, std::vector<int>{0});
}

}  // namespace
