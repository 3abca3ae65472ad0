#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// One libFuzzer target; KELVARN_FUZZ_CHECK names the check it runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure =
        fuzzcheck::KELVARN_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
