// The primitive buffer's records without a display: what each add accepts and
// refuses, the attributes runs share, the order and cursor of reading back, the
// transform stamp, re-initialisation, and memory running out at each step.
#include "dderr.h"
#include "ddzPolyline.h"
#include "ddzSegmentManager.h"
#include "dviPrimitiveBuffer.h"
#include "pelk_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// One recorded error as the tests compare it. The defaulted equality lets whole vectors of reports
// be checked with a single EXPECT_EQ, so order, text and severity must all match.
struct Report {
    std::string function;
    std::string message;
    int severity;
    bool operator==(const Report&) const = default;
};

// Lets gtest print a differing report readably when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.function << ": " << r.message << " (" << r.severity << ")";
}

// Copies dderr's recorded list by following next links from dderrFirst, so the vector keeps the
// order in which reports were made. It is empty when nothing was recorded since the last clear.
std::vector<Report> reports() {
    std::vector<Report> list;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.push_back({r->function, r->message, r->severity});
    return list;
}

// Three x, y, z vertices: (0,0,0), (1,0,0) and (1,1,0). The same array serves as line vertices, as
// a text location (its first three floats) and as marker coordinates.
const float kPoints[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
// Three character codes for text adds; only the count passed decides how many are read.
const int32_t kCodes[3] = {'a', 'b', 'c'};

class PrimitiveBufferRecords : public ::testing::Test {
protected:
    // Clears the error list and turns recording on, so each test sees only its own reports.
    // Clearing pelk's recorded calls makes call counts such as x11abt start from zero.
    void SetUp() override {
        dderrClearList();
        dderrSetRecording(true);
        pelk::clearRecordedCalls();
    }
    // Allocation failure is switched off before anything else. A failed assertion inside the
    // memory test's loop could otherwise leave allocations failing for every later test.
    void TearDown() override {
        pelk::failAllocationAt(0);
        dderrClearList();
        dderrSetRecording(false);
    }

    //! The lines of a list, newest first, as read through the cursor: (attribute id, changed).
    static std::vector<std::pair<int, bool>> readLines(dviPrimitiveBuffer& b) {
        std::vector<std::pair<int, bool>> seen;
        // Rewinding first makes the cursor start at the newest line, whatever earlier reads left
        // behind.
        b.RewindLineList();
        dviPolyline* line = nullptr;
        // The loop ends on the first nonzero return or null line. Each pair records the line's
        // attribute id and whether NextLine flagged it as changed.
        bool changed = false;
        while (b.NextLine(&line, &changed) == 0 && line) seen.emplace_back(line->AttributeId(), changed);
        return seen;
    }

    // gtest builds a new fixture for each test, so every test starts with an empty buffer.
    dviPrimitiveBuffer buffer;
};

// Each refused add reports under the list that refused it, then under the buffer, and keeps nothing.
TEST_F(PrimitiveBufferRecords, RefusedInputIsReportedAndKeepsNothing) {
    // list names the function expected to report the refusal first. operation names the buffer
    // method expected to pass it up.
    struct Case {
        const char* name;
        std::function<int(dviPrimitiveBuffer&)> add;
        const char* list;
        const char* message;
        const char* operation;
    };
    // NaN fails every ordered comparison. Its case shows the weight check refuses it as well as
    // negative values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row probes one boundary. Styles 0 and 7 are refused, while styles 2, 3 and 6 are
    // accepted in the next test. A null vertex array is refused even with the largest int count.
    // Marker types 0 and 128 are refused, and type 40 with character set 0 is refused for its
    // missing set.
    const Case cases[] = {
        {"no vertex", [](auto& b) { return b.AddLine(0, kPoints, 0, 1, 1, false); }, "dviPolylineBuffer::AddPolyline",
         "Polyline must contain at lease one vertex", "dviPrimitiveBuffer::AddLine"},
        {"negative count", [](auto& b) { return b.AddOutline(-5, kPoints, 0, 1, 1); }, "dviPolylineBuffer::AddPolyline",
         "Polyline must contain at lease one vertex", "dviPrimitiveBuffer::AddOutline"},
        {"no vertices", [](auto& b) { return b.AddLine(2147483647, nullptr, 0, 1, 1, false); }, "dviPolylineBuffer::AddPolyline",
         "Invalid coordinate specified during polyline creation.", "dviPrimitiveBuffer::AddLine"},
        {"negative colour", [](auto& b) { return b.AddLine(3, kPoints, -1, 1, 1, false); }, "dviPolylineBuffer::AddPolyline",
         "Invalid color index specified.", "dviPrimitiveBuffer::AddLine"},
        {"style 0", [](auto& b) { return b.AddLine(3, kPoints, 0, 0, 1, false); }, "dviPolylineBuffer::AddPolyline",
         "Invalid linestyle specified.", "dviPrimitiveBuffer::AddLine"},
        {"style 7", [](auto& b) { return b.AddOutline(3, kPoints, 0, 7, 1); }, "dviPolylineBuffer::AddPolyline",
         "Invalid linestyle specified.", "dviPrimitiveBuffer::AddOutline"},
        {"negative weight", [](auto& b) { return b.AddLine(3, kPoints, 0, 1, -0.5f, false); }, "dviPolylineBuffer::AddPolyline",
         "Invalid line weight specified.", "dviPrimitiveBuffer::AddLine"},
        {"weight not a number", [nan](auto& b) { return b.AddLine(3, kPoints, 0, 1, nan, false); },
         "dviPolylineBuffer::AddPolyline", "Invalid line weight specified.", "dviPrimitiveBuffer::AddLine"},
        {"empty text", [](auto& b) { return b.AddText(0, kCodes, kPoints, 1, 0); }, "dviTextBuffer::AddText",
         "Invalid length text specified.", "dviPrimitiveBuffer::AddText"},
        {"text without location", [](auto& b) { return b.AddText(3, kCodes, nullptr, 1, 0); }, "dviTextBuffer::AddText",
         "Invalid location specified during text creation.", "dviPrimitiveBuffer::AddText"},
        {"text without codes", [](auto& b) { return b.AddText(3, nullptr, kPoints, 1, 0); }, "dviTextBuffer::AddText",
         "Invalid description specified during text creation.", "dviPrimitiveBuffer::AddText"},
        {"text of a negative colour", [](auto& b) { return b.AddText(3, kCodes, kPoints, 1, -2); }, "dviTextBuffer::AddText",
         "Invalid color specified.", "dviPrimitiveBuffer::AddText"},
        {"text without character set", [](auto& b) { return b.AddText(3, kCodes, kPoints, 0, 0); }, "dviTextBuffer::AddText",
         "Invalid characterset specified.", "dviPrimitiveBuffer::AddText"},
        {"marker type 0", [](auto& b) { return b.AddPolymarker(0, 1, kPoints, 1, 0); }, "dviPolymarkerBuffer::AddPolymarker",
         "Invalid marker type specified.", "dviPrimitiveBuffer::AddPolymarker"},
        {"marker type 128", [](auto& b) { return b.AddPolymarker(128, 1, kPoints, 1, 0); }, "dviPolymarkerBuffer::AddPolymarker",
         "Invalid marker type specified.", "dviPrimitiveBuffer::AddPolymarker"},
        {"no marker", [](auto& b) { return b.AddPolymarker(1, 0, kPoints, 0, 0); }, "dviPolymarkerBuffer::AddPolymarker",
         "Invalid number of markers specified.", "dviPrimitiveBuffer::AddPolymarker"},
        {"markers without points", [](auto& b) { return b.AddPolymarker(1, 4, nullptr, 0, 0); }, "dviPolymarkerBuffer::AddPolymarker",
         "Invalid marker coordinates specified.", "dviPrimitiveBuffer::AddPolymarker"},
        {"character marker without set", [](auto& b) { return b.AddPolymarker(40, 1, kPoints, 0, 0); },
         "dviPolymarkerBuffer::AddPolymarker", "Invalid characterset specified.", "dviPrimitiveBuffer::AddPolymarker"},
        {"marker of a negative colour", [](auto& b) { return b.AddPolymarker(5, 1, kPoints, 0, -1); },
         "dviPolymarkerBuffer::AddPolymarker", "Invalid color index specified.", "dviPrimitiveBuffer::AddPolymarker"},
    };
    // Each case gets a fresh buffer and an empty list, so the reports and counts checked belong to
    // that single add.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dderrClearList();
        dviPrimitiveBuffer fresh;
        // A refused add returns -1, which is distinct from the 1 returned when memory runs out.
        EXPECT_EQ(c.add(fresh), -1);
        // The refusal is reported twice: first by the list at severity 2, then by the buffer as
        // "User Abort Detected" at severity -1.
        EXPECT_EQ(reports(), (std::vector<Report>{{c.list, c.message, 2}, {c.operation, "User Abort Detected", -1}}));
        // Besides no primitive in any of the four lists, no attribute record is left behind
        // either.
        EXPECT_TRUE(fresh.Lines().IsEmpty() && fresh.Outlines().IsEmpty() && fresh.Texts().IsEmpty() && fresh.Markers().IsEmpty());
        EXPECT_EQ(fresh.Lines().AttributeCount() + fresh.Texts().AttributeCount() + fresh.Markers().AttributeCount(), 0);
    }
}

// Primitives of equal attributes share one record; any difference starts a new one, numbered on.
TEST_F(PrimitiveBufferRecords, EqualAttributesShareOneRecord) {
    // Three identical lines count as one attribute record.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(buffer.AddLine(3, kPoints, 0xFF0000, 2, 1.5f, false), 0);
    EXPECT_EQ(buffer.Lines().AttributeCount(), 1);
    // A weight that differs by 0.000005 still matches the stored record, so the attribute
    // comparison has some tolerance on weight.
    ASSERT_EQ(buffer.AddLine(3, kPoints, 0xFF0000, 2, 1.5f + 0.000005f, false), 0);  // within the tolerance
    EXPECT_EQ(buffer.Lines().AttributeCount(), 1);
    struct Change {
        int32_t colour;
        int style;
        float weight;
        bool fill;
    };
    // Each change alters one field from the row before it: colour, then style, then weight, then
    // fill. Each change starts a new record, giving 1 + 4 = 5 records.
    const Change changes[] = {{0x00FF00, 2, 1.5f, false}, {0x00FF00, 3, 1.5f, false}, {0x00FF00, 3, 2.5f, false},
                              {0x00FF00, 3, 2.5f, true}};
    for (const Change& c : changes) ASSERT_EQ(buffer.AddLine(3, kPoints, c.colour, c.style, c.weight, c.fill), 0);
    EXPECT_EQ(buffer.Lines().AttributeCount(), 5);
    // Newest first: the fill record, then weight 2.5, style 3, the green one, then the four first lines.
    EXPECT_EQ(readLines(buffer), (std::vector<std::pair<int, bool>>{
                                     {5, true}, {4, true}, {3, true}, {2, true}, {1, true}, {1, false}, {1, false}, {1, false}}));
    // The first NextLine after a rewind yields the newest line, the one with fill on. The expected
    // reads above show that changed is true only on the first line of each run of equal
    // attributes.
    dviPolyline* newest = nullptr;
    bool changed = false;
    buffer.RewindLineList();
    buffer.NextLine(&newest, &changed);
    // The visitor copies the seen attribute through Assign from its id, packed word and weight.
    // Colour, Style and Fill can then be read back from the copy. ApplyAttribute calls the
    // matching Visit method.
    struct Read : dviIPrimitiveAttributeVisitor {
        dviPolylineAttribute a;
        void VisitPolylineAttribute(const dviPolylineAttribute& seen) override { a.Assign(seen.Id(), seen.Packed(), seen.Weight()); }
    } read;
    // The newest line carries the last change: green, style 3, weight 2.5, fill on.
    newest->ApplyAttribute(read);
    EXPECT_EQ(read.a.Colour(), 0x00FF00);
    EXPECT_EQ(read.a.Style(), 3);
    EXPECT_FLOAT_EQ(read.a.Weight(), 2.5f);
    EXPECT_TRUE(read.a.Fill());

    // Outlines never fill; text and marker attributes pack their own words.
    ASSERT_EQ(buffer.AddOutline(3, kPoints, 0x123456, 6, 0.0f), 0);
    // Head() of a list is its newest primitive. Reusing the visitor is fine because Assign
    // overwrites the previous copy.
    buffer.Outlines().Head()->ApplyAttribute(read);
    EXPECT_FALSE(read.a.Fill());
    // The colour sits above the low five bits and the style in them, and with fill off no further
    // bit is set. For colour 0x123456 and style 6 the word is 0x2468AC0 | 6 = 0x2468AC6. A weight
    // of 0.0 is accepted here.
    EXPECT_EQ(read.a.Packed(), (0x123456u << 5) | 6u);
    // Two texts with set 7 and the same colour share one record; set 8 starts a second one.
    ASSERT_EQ(buffer.AddText(3, kCodes, kPoints, 7, 0x0000FF), 0);
    ASSERT_EQ(buffer.AddText(3, kCodes, kPoints, 7, 0x0000FF), 0);
    ASSERT_EQ(buffer.AddText(3, kCodes, kPoints, 8, 0x0000FF), 0);
    EXPECT_EQ(buffer.Texts().AttributeCount(), 2);
    // None of these adds reported anything.
    EXPECT_TRUE(reports().empty());
}

// Marker types below 32 keep no character set: the set given does not split their attribute.
TEST_F(PrimitiveBufferRecords, MarkerCharacterSetsCountFromType32) {
    // set starts at -1, so a visit that never happens shows as -1 rather than as a set number.
    struct Read : dviIPrimitiveAttributeVisitor {
        int set = -1;
        void VisitMarkerAttribute(const dviMarkerAttribute& a) override { set = a.CharacterSet(); }
    };
    // Type 5 with set 0 and type 5 with set 3 share one record, and that record reads back set 0.
    ASSERT_EQ(buffer.AddPolymarker(5, 1, kPoints, 0, 0xFFFFFF), 0);
    ASSERT_EQ(buffer.AddPolymarker(5, 1, kPoints, 3, 0xFFFFFF), 0);
    EXPECT_EQ(buffer.Markers().AttributeCount(), 1);
    Read read;
    buffer.Markers().Head()->ApplyAttribute(read);
    EXPECT_EQ(read.set, 0);
    // Type 40 keeps the set it was given, so it starts a second record that reads back set 3.
    ASSERT_EQ(buffer.AddPolymarker(40, 1, kPoints, 3, 0xFFFFFF), 0);
    buffer.Markers().Head()->ApplyAttribute(read);
    EXPECT_EQ(read.set, 3);
    EXPECT_EQ(buffer.Markers().Head()->MarkerType(), 40);
    EXPECT_EQ(buffer.Markers().AttributeCount(), 2);
}

// What was added is copied: the caller's arrays may change at once. The transform stamped is
// the one current at the add; re-initialising forgets everything and numbers attributes anew.
TEST_F(PrimitiveBufferRecords, CopiesTransformStampsAndReinitialisation) {
    // Caller-owned arrays that are overwritten after the adds.
    float points[6] = {1, 2, 3, 4, 5, 6};
    int32_t codes[2] = {'o', 'k'};
    const float at[3] = {7, 8, 9};
    // This line is added before any transform is set, so it is stamped with the default of -1.
    ASSERT_EQ(buffer.AddLine(2, points, 1, 1, 1, false), 0);
    // 42 becomes the stamp for every add that follows until it is changed.
    EXPECT_EQ(buffer.SetBufferModeTransform(42), 0);
    ASSERT_EQ(buffer.AddText(2, codes, at, 1, 1), 0);
    // Two markers read the first six floats of points.
    ASSERT_EQ(buffer.AddPolymarker(1, 2, points, 0, 1), 0);
    ASSERT_EQ(buffer.AddOutline(2, points, 1, 1, 1), 0);
    // Overwriting the first point and the first code after the adds. The reads below still see the
    // old values, which shows the adds took copies.
    points[0] = codes[0] = -1;

    float copy[6] = {};
    dviPolyline* line = buffer.Lines().Head();
    ASSERT_EQ(line->Vertices(copy), 0);
    EXPECT_EQ(std::vector<float>(copy, copy + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // The stamp is the one current at the add: -1 for the line, 42 for the outline added
    // afterwards.
    EXPECT_EQ(line->TransformDisplayList(), -1);
    EXPECT_EQ(buffer.Outlines().Head()->TransformDisplayList(), 42);
    dviText* text = buffer.Texts().Head();
    char characters[2] = {};
    // Text2H writes the codes as chars. The result is "ok" even though codes[0] has since been set
    // to -1.
    ASSERT_EQ(text->Text2H(characters), 0);
    EXPECT_EQ(std::string(characters, 2), "ok");
    float location[3];
    text->Location(location);
    // The z of the location comes from the separate at array, not from points.
    EXPECT_EQ(location[2], 9.0f);
    EXPECT_EQ(text->TransformDisplayList(), 42);
    ASSERT_EQ(buffer.Markers().Head()->Coordinates(copy), 0);
    EXPECT_EQ(copy[0], 1.0f);

    // ReInitialize(true) empties all four lists and resets the transform to -1. It also restarts
    // attribute numbering: the next line added gets id 1 and reads back as changed.
    EXPECT_EQ(buffer.ReInitialize(true), 0);
    EXPECT_EQ(buffer.BufferModeTransform(), -1);
    EXPECT_TRUE(buffer.Lines().IsEmpty() && buffer.Outlines().IsEmpty() && buffer.Texts().IsEmpty() && buffer.Markers().IsEmpty());
    EXPECT_TRUE(readLines(buffer).empty());
    ASSERT_EQ(buffer.AddLine(2, points, 9, 1, 1, false), 0);
    EXPECT_EQ(readLines(buffer), (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(reports().empty());
}

// The records' own checks: a primitive is never its own successor, a negative transform is kept
// with a warning, vertices need a count and data, and copies need a target.
TEST_F(PrimitiveBufferRecords, RecordOperationsReportWhatTheyRefuse) {
    // One primitive of each kind, so there are records to misuse.
    ASSERT_EQ(buffer.AddLine(3, kPoints, 1, 1, 1, false), 0);
    ASSERT_EQ(buffer.AddText(3, kCodes, kPoints, 1, 1), 0);
    ASSERT_EQ(buffer.AddPolymarker(1, 3, kPoints, 0, 1), 0);
    dviPolyline* line = buffer.Lines().Head();
    dviText* text = buffer.Texts().Head();
    dviPolymarker* marker = buffer.Markers().Head();
    // Making a primitive its own successor is refused with 2 and reported at severity 2, for all
    // three kinds.
    EXPECT_EQ(line->SetNext(line), 2);
    EXPECT_EQ(text->SetNext(text), 2);
    EXPECT_EQ(marker->SetNext(marker), 2);
    // A negative transform returns -2 and is reported at severity -2, yet the value is stored: it
    // reads back as -3.
    EXPECT_EQ(line->SetTransformDisplayList(-3), -2);
    EXPECT_EQ(line->TransformDisplayList(), -3);
    EXPECT_EQ(text->SetTransformDisplayList(-3), -2);
    EXPECT_EQ(marker->SetTransformDisplayList(-3), -2);
    // A zero count and a null array are each refused with 2 and reported at severity 4.
    EXPECT_EQ(line->SetVertices(0, kPoints), 2);
    EXPECT_EQ(line->SetVertices(2, nullptr), 2);
    // Copying out to a null target returns -2 for all three kinds.
    EXPECT_EQ(line->Vertices(nullptr), -2);
    EXPECT_EQ(text->Text2H(nullptr), -2);
    EXPECT_EQ(marker->Coordinates(nullptr), -2);
    bool changed = false;
    // A null primitive out-pointer makes NextText return -1, reported only as the buffer's abort.
    EXPECT_EQ(buffer.NextText(nullptr, &changed), -1);
    // Reports appear in call order, one per refused call. Both SetVertices refusals produce the
    // same text.
    EXPECT_EQ(reports(), (std::vector<Report>{
                             {"dviPolyline::SetNext", "Error while setting next polyline.", 2},
                             {"dviText::SetNext", "Error while setting next text primitive.", 2},
                             {"dviPolymarker::SetNext", "Error while setting next polymarker.", 2},
                             {"dviPolyline::SetTransformDisplayList", "Invalid input for setting polyline transform display list.", -2},
                             {"dviText::SetTransformDisplayList", "Invalid input for setting text transform display list.", -2},
                             {"dviPolymarker::SetTransformDisplayList", "Invalid input for setting polymarker transform display list.", -2},
                             {"dviPolyline::SetVertices", "Invalid input specified for setting polyline vertices.", 4},
                             {"dviPolyline::SetVertices", "Invalid input specified for setting polyline vertices.", 4},
                             {"dviPolyline::Vertices", "Failed to get vertex data from polyline.", -2},
                             {"dviText::Text2H", "Failed to get description of the text.", -2},
                             {"dviPolymarker::Coordinates", "Failed to get polymarker coordinates.", -2},
                             {"dviPrimitiveBuffer::NextText", "User Abort Detected", -1},
                         }));
}

// Memory running out at each step of an add is fatal: the step's own message, the host's abort,
// the abort message, the buffer's pass-up; 1 is returned and nothing half-made is listed.
TEST_F(PrimitiveBufferRecords, MemoryRunningOutAtEachStepIsFatal) {
    // failing is the number of the allocation pelk makes fail. The numbering shows each add
    // allocates its attribute first, then the copy of its data, then the primitive.
    struct Case {
        std::function<int(dviPrimitiveBuffer&)> add;
        int failing;  // 1 the attribute, 2 the copy, 3 the primitive
        const char* list;
        const char* message;
        const char* operation;
    };
    // All three adds are valid, so only the injected allocation failure can make them fail.
    auto line = [](auto& b) { return b.AddLine(3, kPoints, 1, 1, 1, false); };
    auto text = [](auto& b) { return b.AddText(3, kCodes, kPoints, 1, 1); };
    auto marker = [](auto& b) { return b.AddPolymarker(1, 3, kPoints, 0, 1); };
    const Case cases[] = {
        {line, 1, "dviPolylineBuffer::AddPolyline", "Could not allocate new polyline attribute", "dviPrimitiveBuffer::AddLine"},
        {line, 2, "dviPolylineBuffer::AddPolyline", "Could not allocate memory to store vertices", "dviPrimitiveBuffer::AddLine"},
        {line, 3, "dviPolylineBuffer::AddPolyline", "Could not allocate new polyline", "dviPrimitiveBuffer::AddLine"},
        {text, 1, "dviTextBuffer::AddText", "Could not allocate new text attribute", "dviPrimitiveBuffer::AddText"},
        {text, 2, "dviTextBuffer::AddText", "Could not allocate memory to store text descriptions.", "dviPrimitiveBuffer::AddText"},
        {text, 3, "dviTextBuffer::AddText", "Could not allocate new text primitive.", "dviPrimitiveBuffer::AddText"},
        {marker, 1, "dviPolymarkerBuffer::AddPolymarker", "Could not allocate new marker attribute", "dviPrimitiveBuffer::AddPolymarker"},
        {marker, 2, "dviPolymarkerBuffer::AddPolymarker", "Could not allocate memory to store marker coordinates.",
         "dviPrimitiveBuffer::AddPolymarker"},
        {marker, 3, "dviPolymarkerBuffer::AddPolymarker", "Could not allocate a new polymarker.", "dviPrimitiveBuffer::AddPolymarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh buffer, an empty list and cleared pelk calls keep the x11abt count and the
        // reports to this case alone.
        dviPrimitiveBuffer fresh;
        dderrClearList();
        pelk::clearRecordedCalls();
        pelk::failAllocationAt(c.failing);
        // Running out of memory returns 1, unlike the -1 of a refused add.
        EXPECT_EQ(c.add(fresh), 1);
        // Allocation failure is switched off before the checks, so the retry below can allocate.
        pelk::failAllocationAt(0);
        // Two reports come from the list at severity 1 (the step's message, then the abort
        // message), followed by the buffer's pass-up at severity -1.
        EXPECT_EQ(reports(), (std::vector<Report>{{c.list, c.message, 1},
                                                  {c.list, "Out of Application Memory - Abort the Display", 1},
                                                  {c.operation, "User Abort Detected", -1}}));
        // The host abort is called exactly once per failure.
        EXPECT_EQ(pelk::callCount("x11abt"), 1);
        // Even when the third allocation fails after the attribute and the copy succeeded, no
        // primitive is left listed.
        EXPECT_TRUE(fresh.Lines().IsEmpty() && fresh.Texts().IsEmpty() && fresh.Markers().IsEmpty());
        // The buffer goes on working once memory is there again.
        EXPECT_EQ(c.add(fresh), 0);
    }
}

// A buffer that cannot be allocated leaves none: the creation is fatal and passed up.
TEST_F(PrimitiveBufferRecords, CreationFailureLeavesNoBuffer) {
    // created starts null, so any write by a failed creation would show.
    dviIPrimitiveBuffer* created = nullptr;
    pelk::failAllocationAt(1);
    // Failing the first allocation makes creation return -1. It leaves both the out-pointer and
    // the current buffer null.
    EXPECT_EQ(ddzSegmentManager::CreatePrimitiveBuffer(&created), -1);
    pelk::failAllocationAt(0);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(dviCurrentPrimitiveBuffer(), nullptr);
    EXPECT_EQ(reports(), (std::vector<Report>{{"dviCreatePrimitiveBuffer", "Primitive Buffer creation failed.", 1},
                                              {"dviCreatePrimitiveBuffer", "Out of Application Memory - Abort the Display", 1},
                                              {"ddzSegmentManager::CreatePrimitiveBuffer", "User Abort Detected", -1}}));
    // With no buffer, re-initialisation returns 2 and reports that none exists.
    EXPECT_EQ(ddzSegmentManager::ReInitializePrimitiveBuffer(false), 2);
    EXPECT_EQ(reports().back().message, "Primitive buffer has not been created yet.");
    // Snapshot of live allocations, to show that create, re-initialise and delete together leave
    // nothing allocated.
    const long live = pelk::liveAllocations();
    ASSERT_EQ(ddzSegmentManager::CreatePrimitiveBuffer(&created), 0);
    // A successful creation also becomes the current buffer.
    EXPECT_EQ(dviCurrentPrimitiveBuffer(), created);
    EXPECT_EQ(ddzSegmentManager::ReInitializePrimitiveBuffer(true), 0);
    EXPECT_EQ(ddzSegmentManager::DeletePrimitiveBuffer(), 0);
    // Deleting frees everything that creation allocated and clears the current buffer.
    EXPECT_EQ(pelk::liveAllocations(), live);
    EXPECT_EQ(dviCurrentPrimitiveBuffer(), nullptr);
}

// The flushes refuse what they cannot work with before they draw anything.
TEST_F(PrimitiveBufferRecords, FlushesCheckTheirArguments) {
    // A null reader is refused with 2 before anything else is looked at.
    EXPECT_EQ(dvisiEmptyPolylineBuffer(nullptr, 0), 2);
    // A valid buffer with no polyline generator is still refused with 2.
    EXPECT_EQ(dvisiEmptyPolylineBuffer(&buffer, 0), 2);  // no generator registered
    ddzPolyline polyline{2};  // never reached: the kinds are refused first
    // Registers only a polyline generator; the second argument leaves the text generator unset.
    dvisiSetPrimitiveBufferGenerators(&polyline, nullptr);
    // Kinds 2 and -1 are refused with 2 even with a generator registered, and are reported at
    // severity 4.
    EXPECT_EQ(dvisiEmptyPolylineBuffer(&buffer, 2), 2);
    EXPECT_EQ(dvisiEmptyPolylineBuffer(&buffer, -1), 2);
    // Unregisters the generator, since the local polyline it points to goes out of scope at the
    // end of the test.
    dvisiSetPrimitiveBufferGenerators(nullptr, nullptr);
    EXPECT_EQ(dvisiEmptyTextBuffer(nullptr), 2);
    EXPECT_EQ(dvisiEmptyPolymarkerBuffer(nullptr), 2);
    EXPECT_EQ(reports(), (std::vector<Report>{
                             {"dvisiEmptyPolylineBuffer", "Invalid buffer reader interface specified.", 2},
                             {"dvisiEmptyPolylineBuffer", "Polyline generator has not been specified.", 2},
                             {"dvisiEmptyPolylineBuffer", "Invalid polyline type specified", 4},
                             {"dvisiEmptyPolylineBuffer", "Invalid polyline type specified", 4},
                             {"dvisiEmptyTextBuffer", "Invalid buffer reader interface specified.", 2},
                             {"dvisiEmptyPolymarkerBuffer", "Invalid buffer reader interface specified.", 2},
                         }));
}

}  // namespace
