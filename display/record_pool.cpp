#include "display/record_pool.h"

#include "display/pooled_allocator.h"
#include "display/text_store.h"
#include "foundation/bulk_allocate.h"
#include "foundation/platform_memory.h"

#include <vector>

namespace {

constexpr size_t first_block_bytes = 256 * 1024;

char* carve_next = nullptr;
char* carve_end = nullptr;
int refills = 0;

} // namespace

void* xirr_record_pool::carve(size_t bytes) {
    if (size_t(carve_end - carve_next) < bytes) {
        // The rest of the old block (less than one record) is left unused.
        size_t size = xirr_text_store::block_size;
        char* block = refills++ ? xirr_text_store::huge_block() : nullptr;
        if (!block) {
            // A mapping too, near the text blocks that line records point into.
            size = first_block_bytes;
            block = xirr_map_block(size);
        }
        if (!block) {
            // One object of a whole block: its failures are logged, and end the
            // program, as for any pooled record.
            block = static_cast<char*>(
                xirr_bulk_allocate(int(size), "class xirr_textctrl_chunk", int(size)));
            // Kept reachable for leak checkers: the records point only inside it.
            static auto* blocks = new std::vector<void*>;
            blocks->push_back(block);
        }
        carve_next = block;
        carve_end = block + size;
    }
    void* record = carve_next;
    carve_next += bytes;
    return record;
}

void xirr_record_pool::release_uncarved() {
    if (carve_next) xirr_release_pages(carve_next, carve_end);
}

xirr_record_pool& xirr_node_pool() {
    static xirr_record_pool pool(xirr_pooled_allocator<char>::node_bytes);
    return pool;
}
