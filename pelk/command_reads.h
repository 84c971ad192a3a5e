// What the driver reads and writes of the arrays a command carries through entry slot 0.
// The host's arrays come without their lengths: a host that keeps a copy of a command (the
// session trace) takes exactly this much of each, so that a replay gives the driver what it
// read, and no word past the end of an array the host sized to its command.
#pragma once

#include <cstdint>

namespace pelk {

struct CommandExtent {
    int32_t ints = 0;   // elements of ints the driver touches, from index 0
    int32_t reals = 0;  // elements of reals the driver touches, from index 0
    //! Class 8's six further arrays (entry slot 0 arguments a5..a10): how many elements, and
    //! whether they are reals (colour indices are integers, normals reals).
    struct Extra {
        int32_t count = 0;
        bool real = false;
    } extra[6];
};

//! What the driver touches of one command's arrays, reads and answers alike. ints is read
//! only inside the extent returned (a count or selector word first, then what it implies);
//! the host's blocks decide the rest: grdd_c.dimension (2: polylines and markers have plane
//! points, and text goes to the host), grdd_c.marker_type, grdd_c.fill_style (a filled 2D
//! polygon goes to the host) and grdd_c.current_viewport (class 9 code 2). Where the driver's
//! own state decides (a segment collecting in buffer mode, the area kind of class 9 code 2),
//! the larger extent is given. An unknown (class, code), or one the driver accepts without
//! a handler: all zero.
CommandExtent commandExtent(int32_t commandClass, int32_t code, const int32_t* ints);

}  // namespace pelk
