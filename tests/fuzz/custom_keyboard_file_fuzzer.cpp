// libFuzzer target: any bytes as the custom keyboard file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "custom_keyboard_file_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failed = quovel::fuzz::CheckCustomKeyboardFile(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failed.empty()) {
        std::fprintf(stderr, "custom keyboard file: %s\n", failed.c_str());
        std::abort();
    }
    return 0;
}
