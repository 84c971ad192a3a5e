// The visibility-control block: per viewport (ids 0..4) culling heuristics and
// statistics, answered through numbered operations. The driver's own use is
// operation 101, sent whenever a view moves.
#pragma once

#include <cstdint>

//! What an operation reads: the viewport id 0..4, a count and a complexity.
struct ddzVisibilityRecord {
    int32_t viewport = 0;
    int32_t count = 0;
    int32_t complexity = 0;
};

//! Operation names of the block (the rest are queries 2..15 of one array each).
enum ddzVisibilityOperation {
    ddzVisInitialise = 1,
    ddzVisQueryRerun = 9,
    ddzVisBoxReport = 14,
    ddzVisQuerySuperBoxResult = 15,
    ddzVisRerun = 101,
    ddzVisBoxInfo = 104,
    ddzVisDone = 106,
    ddzVisFeedSuperBoxResult = 107,
    ddzVisToggleBoxOutline = 108,
    ddzVisToggleStreamDiagnostics = 109,
    ddzVisFeedRepostDone = 110,
    ddzVisExposeCleanup = 111,
};

//! Runs operation on the block: 1 initialises it from the environment (result: the track-bbox
//! state); 2, 3, 6..11, 13 and 15 answer one value of the record's viewport; 12 writes the
//! reduced-list size factor to outValue (result 1); 14 shows the viewport's box statistics
//! (result 1); 101..111 change the block (result -1); any other operation does nothing (-1).
//! A viewport outside 0..4 is reported (code 4) and the operation ignored (-1).
int ddzviscntrl(int operation, const ddzVisibilityRecord* record, float* outValue);
//! The same for an operation that needs only a viewport, as the callers that move a view send 101.
int ddzviscntrl(int operation, int viewport);
