#include "display/record_pool.h"

#include "display/text_store.h"
#include "foundation/log.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

void xirr_record_pool::refill() {
    size_t bytes = xirr_text_store::block_size;
    char* block = refills_++ ? xirr_text_store::huge_block() : nullptr;
    if (!block) {
        bytes = first_block_bytes_ < size_ ? size_ : first_block_bytes_;
        block = static_cast<char*>(std::malloc(bytes));
        if (!block) {
            char message[200];
            std::snprintf(message, sizeof message,
                          "Error in xirr_record_pool, no memory for %zu records of size %zu.  "
                          "Failing and exiting.",
                          bytes / size_, size_);
            log_channel(message, LOG_CONSTRUCTION);
            std::exit(1);
        }
        // Kept reachable for leak checkers: the records point only inside it.
        static auto* blocks = new std::vector<void*>;
        blocks->push_back(block);
    }
    carve_next_ = block;
    carve_end_ = block + bytes / size_ * size_;
}
