// The fuzzer's checks of the custom keyboard file, run on its seed corpus and on a fixed set
// of mutations of it, so that every build runs them (the fuzzer itself needs clang).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/custom_keyboard_file_checks.h"

namespace quovel::testing {
namespace {

std::vector<std::pair<std::string, std::string>> Seeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(QUOVEL_FUZZ_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(file), {}));
    }
    return seeds;
}

// One change of the kind that damages a file: a byte replaced, a line end or a digit put
// in, a piece cut out or doubled, the end cut off.
std::string Mutated(std::string bytes, std::mt19937& random) {
    static constexpr char kInteresting[] = {'\r', '\n', '0', '1',  '9',    '-',   ' ',
                                            ',',  '.',  'e', '\0', '\x80', '\xff'};
    const auto at = [&](std::size_t size) {
        return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    switch (random() % 5) {
        case 0:
            if (!bytes.empty()) bytes[at(bytes.size())] = static_cast<char>(random());
            break;
        case 1:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(bytes.size() + 1)),
                         kInteresting[random() % sizeof kInteresting]);
            break;
        case 2:
            if (!bytes.empty()) bytes.erase(at(bytes.size()), 1 + random() % 8);
            break;
        case 3:
            if (!bytes.empty()) {
                const std::size_t from = at(bytes.size());
                bytes.insert(from, bytes.substr(from, 1 + random() % 16));
            }
            break;
        default:
            bytes.resize(at(bytes.size() + 1));
            break;
    }
    return bytes;
}

TEST(CustomKeyboardFileCorpus, EverySeedAndItsMutationsReadOrTakeTheFailurePath) {
    const auto seeds = Seeds();
    ASSERT_GE(seeds.size(), 10u);
    std::mt19937 random(20240601);
    constexpr int kMutationsPerSeed = 150;
    for (const auto& [name, bytes] : seeds) {
        EXPECT_EQ(fuzz::CheckCustomKeyboardFile(bytes), "") << name;
        std::string mutated = bytes;
        for (int m = 0; m < kMutationsPerSeed; ++m) {
            mutated = m % 10 == 0 ? bytes : Mutated(mutated, random);
            const std::string failed = fuzz::CheckCustomKeyboardFile(mutated);
            ASSERT_EQ(failed, "") << name << ", mutation " << m;
        }
    }
}

}  // namespace
}  // namespace quovel::testing
