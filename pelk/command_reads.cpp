#include "command_reads.h"

#include "pelk_blocks.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace pelk {
namespace {

// Limits the driver keeps: the characters text drawing shows, the frames of a frame list.
constexpr int32_t kLongestText = 120;
constexpr int32_t kFrameCapacity = 2000;
// The code of a row that stands for every code of its class (class 6 takes any).
constexpr int32_t kEveryCode = std::numeric_limits<int32_t>::min();
// An input answer: ints[0] the kind, ints[1] the length, ints[2..11] the host string of 40 characters.
constexpr int32_t kInputAnswer = 12;

// How a command's words decide its extent beyond the fixed words of its row.
enum class Rule : uint8_t {
    Fixed,
    Polyline,          // 2/1: ints[0] points, 2 or 3 floats each
    Markers,           // 2/2: ints[0] points of the host's marker type
    PlanePolygon,      // 2/3: ints[0] plane points, drawn by the driver when not filled
    Text,              // 2/4: ints[0] characters from ints[1], four a word; one 3D point
    FilledPolygon,     // 2/6: ints[0] 3D points
    Areas,             // 8/2: ints[0] vertices, ints[1] the options of the further arrays
    Strips,            // 8/9: ints[0] = 2 selects a strip; then as 8/2 one word on
    SegmentDeletion,   // 5/3: ints[0] = -1 deletes all, ints[1] saying why
    Material,          // 9/2: ints[0..4], reals[0..4] for a current viewport 1..4 (grdd_c.current_viewport)
    ViewportSwitches,  // 9/4: ints[2]'s bits select the switches and their words
    FrameList,         // 12/4: ints[0] frames, their numbers from ints[1], durations in reals
};

struct Row {
    int32_t commandClass, code;
    int32_t ints, reals;  // always touched (a rule may add more)
    Rule rule = Rule::Fixed;
};

// Every (class, code) whose handler touches its arrays, as {class, code, ints, reals[, rule]};
// every other pair touches nothing. Answers count as touches: class 1 codes 9, 13, 19 and 21,
// class 4 codes 23 and 25, class 5 codes 2 and 11, class 10 code 4, class 11 codes 1 and 2,
// class 12 codes 7 and 9, class 13 codes 2 and 5 and class 14 code 6 write into the arrays, and so
// do the input requests (class 6, class 12 codes 5 and 8, class 14 codes 2 and 8).
constexpr Row kRows[] = {
    // Viewports, the error list and the device.
    {1, 5, 5, 4},   {1, 6, 1, 0},   {1, 7, 2, 0},   {1, 8, 1, 0},   {1, 9, 3, 0},   {1, 11, 2, 0},
    {1, 13, 1, 0},  {1, 14, 1, 0},  {1, 17, 1, 0},  {1, 19, 2, 0},  {1, 20, 3, 0},  {1, 21, 2, 0},

    // Primitives; code 5 (an arc) goes to the host's dduar2 and touches nothing here.
    {2, 1, 1, 0, Rule::Polyline},
    {2, 2, 1, 0, Rule::Markers},
    {2, 3, 1, 0, Rule::PlanePolygon},
    {2, 4, 0, 0, Rule::Text},
    {2, 6, 1, 0, Rule::FilledPolygon},

    // Attributes.
    {4, 3, 0, 1},   {4, 4, 1, 0},   {4, 5, 0, 2},   {4, 6, 1, 0},   {4, 7, 1, 0},   {4, 8, 1, 0},
    {4, 9, 2, 0},   {4, 10, 1, 0},  {4, 11, 1, 0},  {4, 12, 1, 0},  {4, 13, 1, 0},  {4, 14, 1, 0},
    {4, 16, 1, 0},  {4, 18, 1, 0},  {4, 19, 1, 0},  {4, 20, 1, 0},  {4, 21, 1, 0},  {4, 22, 1, 0},
    {4, 23, 1, 3},  {4, 25, 0, 2},  {4, 27, 1, 0},

    // Segments: code 1 reads ints[0] and ints[2].
    {5, 1, 3, 0},   {5, 2, 1, 0},   {5, 3, 1, 0, Rule::SegmentDeletion},
    {5, 4, 2, 0},   {5, 11, 1, 0},  {5, 12, 1, 0},  {5, 13, 2, 0},

    // The normalised and clip windows.
    {7, 1, 0, 4},   {7, 2, 0, 4},

    // Locator and string input: class 6 reads the echo type, and answers a point in reals[0..1].
    {6, kEveryCode, kInputAnswer, 2},

    // 3D areas.
    {8, 2, 2, 0, Rule::Areas},
    {8, 9, 1, 0, Rule::Strips},

    // Material and the rendering switches.
    {9, 2, 0, 0, Rule::Material},
    {9, 4, 1, 0, Rule::ViewportSwitches},
    {9, 8, 2, 0},  // ints[1] answers when ints[0] and ints[1] are 1

    // 3D viewports and views: code 3 reads ints[0..3] and ints[6..10], reals[0..17].
    {10, 1, 2, 4},  {10, 2, 2, 0},  {10, 3, 11, 18}, {10, 4, 4, 16},
    {10, 8, 1, 0},  {10, 9, 1, 0},

    // Animation.
    {11, 1, 2, 0},  {11, 2, 3, 0},  {11, 3, 1, 0},  {11, 4, 1, 0},

    {12, 2, 1, 0},  {12, 3, 1, 0},  {12, 4, 1, 0, Rule::FrameList},
    {12, 5, kInputAnswer, 0},  {12, 7, 1, 0},  {12, 8, kInputAnswer, 0},  {12, 9, 1, 1},

    // Modelling transforms; the fonts.
    {13, 2, 2, 0},  {13, 5, 2, 12}, {13, 6, 1, 0},

    {14, 2, kInputAnswer, 2},  {14, 6, 7, 0},  {14, 8, 2, 0},
};

int32_t word(const int32_t* ints, int i) { return ints ? ints[i] : 0; }

// n elements of size words each; the host's counts are not bounded, so the product stops at the largest word.
int32_t elements(int32_t n, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{n} * size, std::numeric_limits<int32_t>::max()));
}

void extra(CommandExtent& e, int k, int32_t count, bool real) {
    e.extra[k].count = count;
    e.extra[k].real = real;
}

// The areas of class 8 from their count and options (direct colour: bit 0x10, with colour
// indices 0x1, vertex normals 0x2 and the facet normal 0x4 in the further arrays 1, 2 and 4).
// The facet normal of a direct-colour area is also read for the area kinds 1 and 2 of
// class 9 code 2, driver state the host does not hold: it is always taken.
void areas(CommandExtent& e, int32_t count, int32_t options) {
    if (count < 3) return;  // the generators take three vertices at least
    e.reals = elements(count, 3);
    if (!(options & 0x10)) return;  // the indexed form: colour and normals from the host's blocks
    if (options & 0x1) extra(e, 0, count, false);
    if (options & 0x2) extra(e, 1, elements(count, 3), true);
    extra(e, 3, 3, true);
}

bool bitSet(int32_t word, int bit) { return (static_cast<uint32_t>(word) >> bit) & 1u; }

// Each rule reads ints only inside the extent it gives.
void applyRule(Rule rule, const int32_t* ints, CommandExtent& e) {
    const bool plane = grdd_c.dimension == 2;
    switch (rule) {
        case Rule::Fixed: return;
        case Rule::Polyline: {
            // The driver takes plane points in a 2D context (class 1 code 7), the one the host's
            // dimension word names. A single point is read only by a segment collecting in buffer mode.
            const int32_t n = word(ints, 0);
            e.reals = plane ? (n >= 2 ? elements(n, 2) : 0) : (n >= 1 ? elements(n, 3) : 0);
            return;
        }
        case Rule::Markers: {
            // Markers follow the host's dimension word: below 3, plane points. A segment collecting
            // in buffer mode reads every point of every type; immediate drawing reads one point of
            // a character marker (type 32 and above) and hands plane crosses (2..9) to the host.
            const int32_t n = word(ints, 0), type = grdd_c.marker_type;
            if (n <= 0) return;
            if (grdd_c.dimension < 3) e.reals = elements(n, 2);
            else if (type >= 1 && type <= 127) e.reals = elements(n, 3);
            else if (type >= 128) e.reals = 3;
            return;
        }
        case Rule::PlanePolygon: {
            const int32_t n = word(ints, 0);
            if (n >= 2 && grdd_c.fill_style == 0) e.reals = elements(n, 2);  // a filled one goes to the host's ddupg2
            return;
        }
        case Rule::Text: {
            if (plane) return;  // plane text goes to the host's ddumc2 and ddutx2
            const int32_t n = std::min(word(ints, 0), kLongestText);
            e.ints = 1 + (n > 0 ? (n + 3) / 4 : 0);
            e.reals = n > 0 ? 3 : 0;
            return;
        }
        case Rule::FilledPolygon: {
            // Immediate drawing takes three points at least, a segment collecting in buffer mode one.
            const int32_t n = word(ints, 0);
            e.reals = n >= 1 ? elements(n, 3) : 0;
            return;
        }
        case Rule::Areas: areas(e, word(ints, 0), word(ints, 1)); return;
        case Rule::Strips:
            if (word(ints, 0) != 2) return;
            e.ints = 3;
            areas(e, word(ints, 1), word(ints, 2));
            return;
        case Rule::SegmentDeletion:
            if (word(ints, 0) == -1) e.ints = 2;
            return;
        case Rule::Material:
            if (grdd_c.current_viewport >= 1 && grdd_c.current_viewport <= 4) e.ints = 5, e.reals = 5;
            return;
        case Rule::ViewportSwitches: {
            const int32_t v = word(ints, 0);
            if (v < 1 || v > 4) return;
            // The id, the background of bit 3 and the bits; then each switch's words: depth cueing
            // (bit 5) ints[3], bits 6..9 ints[6..9], the clipping controls (bit 10) ints[11..16].
            const int32_t bits = word(ints, 2);
            static constexpr struct {
                int bit;
                int32_t ints;
            } kSwitches[] = {{5, 4}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 17}};
            e.ints = 3;
            for (const auto& s : kSwitches) {
                if (bitSet(bits, s.bit)) e.ints = std::max(e.ints, s.ints);
            }
            if (bitSet(bits, 10)) e.reals = 10;  // and the origin and points A and B from reals[1]
            return;
        }
        case Rule::FrameList: {
            const int32_t n = word(ints, 0);
            if (n >= 0 && n <= kFrameCapacity) e.ints = 1 + n, e.reals = n;  // a longer or negative list is refused
            return;
        }
    }
}

}  // namespace

CommandExtent commandExtent(int32_t commandClass, int32_t code, const int32_t* ints) {
    CommandExtent e;
    const Row* row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [&](const Row& r) {
                                      return r.commandClass == commandClass && (r.code == code || r.code == kEveryCode);
                                  });
    if (row == std::end(kRows)) return e;
    e.ints = row->ints;
    e.reals = row->reals;
    applyRule(row->rule, ints, e);
    return e;
}

}  // namespace pelk
