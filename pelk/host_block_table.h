// The host's shared blocks by the names the driver knows them: their addresses
// in the substitute host and their sizes, for writing and reading words by
// byte offset.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace pelk {

struct HostBlock {
    const char* name;  // as exported: "grdd_c", "tplght_c", "comlist", ...
    void* address;
    size_t size;  // bytes
};

//! Every block, in a fixed order.
std::span<const HostBlock> hostBlocks();
//! The block of that name, null for none.
const HostBlock* findHostBlock(const std::string& name);
//! Every block's name, comma-separated (for messages).
std::string hostBlockNames();

}  // namespace pelk
