// A stand-in for libFuzzer's main where the compiler has no libFuzzer: runs every file of the given
// corpus folders, then -runs=N inputs made by mutating them with a fixed seed, for at most
// -max_total_time=S seconds. Same flags as libFuzzer
// for the ones we use, so CTest calls both builds the same way.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void mutate(Bytes& bytes, std::mt19937& rng) {
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 5) {
        case 0: if (!bytes.empty()) bytes[rng() % bytes.size()] = std::uint8_t(rng()); break;
        case 1: bytes.insert(bytes.begin() + std::ptrdiff_t(bytes.empty() ? 0 : rng() % (bytes.size() + 1)),
                             std::uint8_t(rng())); break;
        case 2: if (!bytes.empty()) bytes.erase(bytes.begin() + std::ptrdiff_t(rng() % bytes.size())); break;
        case 3: if (!bytes.empty()) bytes.resize(rng() % bytes.size()); break;
        default: if (!bytes.empty()) bytes[rng() % bytes.size()] ^= std::uint8_t(1u << (rng() % 8)); break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    unsigned seed = 1;
    long maxSeconds = 0;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) runs = std::strtol(arg.c_str() + 6, nullptr, 10);
        else if (arg.rfind("-max_total_time=", 0) == 0) maxSeconds = std::strtol(arg.c_str() + 16, nullptr, 10);
        else if (arg.rfind("-seed=", 0) == 0) seed = unsigned(std::strtoul(arg.c_str() + 6, nullptr, 10));
        else if (arg.rfind("-", 0) == 0) continue;  // other libFuzzer flags mean nothing here
        else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) corpus.push_back(readFile(entry.path()));
        } else if (std::filesystem::is_regular_file(arg)) corpus.push_back(readFile(arg));
    }
    if (corpus.empty()) corpus.emplace_back();
    for (const Bytes& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937 rng(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    long r = 0;
    for (; r < runs; ++r) {
        if (maxSeconds > 0 && (r & 255) == 0 && std::chrono::steady_clock::now() > deadline) break;
        Bytes input = corpus[rng() % corpus.size()];
        mutate(input, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::cout << "standalone fuzz driver: " << corpus.size() << " seeds, " << r << " runs, no crash\n";
    return 0;
}
