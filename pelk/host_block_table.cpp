/*
 * Keeps one table of sixteen shared host blocks, built once on first use, each pairing its
 * exported name with the block's address and its size in bytes. hostBlocks hands out the whole
 * table, findHostBlock searches it by exact name, and hostBlockNames joins the names for messages.
 */
#include "host_block_table.h"

#include "pelk_blocks.h"

#include <array>

namespace pelk {

namespace {

template <typename Block>
HostBlock entry(const char* name, Block& block) {
    // sizeof applies to the block object itself, so a block declared as an array or struct gives
    // its full byte length.
    return HostBlock{name, &block, sizeof block};
}

const std::array<HostBlock, 16>& blocks() {
    // As a function-local static, the table is built on the first call, whatever order other
    // static objects are set up in.
    static const std::array<HostBlock, 16> table = {
        entry("grdd_c", grdd_c),     entry("grmap_c", grmap_c),   entry("txtst_c", txtst_c),
        entry("wsdcpt_c", wsdcpt_c), entry("wssync_c", wssync_c), entry("tpinpt_c", tpinpt_c),
        entry("tpdad_c", tpdad_c),   entry("tpdcs_c", tpdcs_c),   entry("tpspec_c", tpspec_c),
        entry("tpsyst_c", tpsyst_c), entry("tppost_c", tppost_c), entry("tppoly_c", tppoly_c),
        entry("tpopts_c", tpopts_c), entry("tplght_c", tplght_c), entry("grrast_c", grrast_c),
        entry("comlist", comlist),
    };
    return table;
}

}  // namespace

std::span<const HostBlock> hostBlocks() { return blocks(); }

const HostBlock* findHostBlock(const std::string& name) {
    for (const HostBlock& b : blocks()) {
        if (name == b.name) return &b;
    }
    return nullptr;
}

std::string hostBlockNames() {
    std::string names;
    for (const HostBlock& b : blocks()) names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names;
}

}  // namespace pelk
