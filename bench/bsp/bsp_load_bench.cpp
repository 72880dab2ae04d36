// Loading a large generated map (10,000 cube brushes, 60,000 surfaces) next
// to simply reading the file's bytes: the parser's cost over plain I/O, and
// the heap the load needs at its peak against the size of the file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "bsp/bsp_builder.hpp"
#include "bsp/bsp_map.hpp"

// Heap bytes in use, and their highest value since the last reset; every
// allocation of the program passes through the replaced operators below.
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};

void* counted_alloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = heap_in_use += malloc_usable_size(p);
    std::size_t peak = heap_peak.load(std::memory_order_relaxed);
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
    return p;
}

void counted_free(void* p) {
    if (!p) return;
    heap_in_use -= malloc_usable_size(p);
    std::free(p);
}

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

using namespace orr::test;

constexpr int BRUSHES = 10'000;
constexpr int LEAVES = 1'000;

std::vector<std::uint8_t> generate_map() {
    BspBuilder b;
    b.add(0, shader_record("textures/bench/wall"));
    int vertex = 0, index = 0;
    for (int i = 0; i < BRUSHES; ++i) {
        const float x = static_cast<float>(i % 100) * 64.0f, y = static_cast<float>(i / 100) * 64.0f;
        const float planes[6][4] = {{1, 0, 0, x + 32},  {-1, 0, 0, -x}, {0, 1, 0, y + 32},
                                    {0, -1, 0, -y},     {0, 0, 1, 32},  {0, 0, -1, 0}};
        for (int s = 0; s < 6; ++s) {
            b.add(1, plane_record(planes[s][0], planes[s][1], planes[s][2], planes[s][3]));
            b.add(10, ints_record({i * 6 + s, 0}));
            for (int c = 0; c < 4; ++c)
                b.add(4, vertex_record({.position = {x + 32.0f * (c & 1), y + 32.0f * (c >> 1), 32.0f * s / 6},
                                        .texcoord = {0.5f * c, 0.25f}}));
            b.add(5, ints_record({0, 1, 2, 2, 1, 3}));
            b.add(3, surface_record({.type = 1, .first_vertex = vertex, .vertex_count = 4, .first_index = index,
                                     .index_count = 6}));
            vertex += 4;
            index += 6;
        }
        b.add(11, ints_record({i * 6, 6, 0}));
    }
    b.add(13, model_record({0, 0, 0}, {6400, 6400, 32}, 0, BRUSHES * 6, 0, BRUSHES));
    std::string entities;
    for (int i = 0; i < 500; ++i)
        entities += "{\n\"classname\" \"info_null\"\n\"targetname\" \"t" + std::to_string(i) + "\"\n\"origin\" \"" +
                    std::to_string(i) + " 0 16\"\n}\n";
    b.text(14, entities);
    // A chain of nodes ending in one leaf per cluster, every cluster seeing every other.
    for (int n = 0; n < LEAVES - 1; ++n) b.add(9, ints_record({0, -(n + 1), n + 1 < LEAVES - 1 ? n + 1 : -LEAVES}, 24));
    for (int l = 0; l < LEAVES; ++l) {
        b.add(8, leaf_record(l, {0, 0, 0}, {64, 64, 64}, l * 60, 60));
        for (int k = 0; k < 60; ++k) b.add(7, ints_record({l * 60 + k}));
    }
    const int row = (LEAVES + 7) / 8;
    Record vis;
    vis.i32(LEAVES).i32(row);
    for (int r = 0; r < LEAVES * row; ++r) vis.u8(0xFF);
    b.lumps[15] = vis.bytes;
    return b.bytes();
}

// The generated map on disk for the run; removed when the program ends.
struct MapFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orr-bench-" + std::to_string(::getpid()) + ".bsp");
    MapFile() {
        const auto bytes = generate_map();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~MapFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::filesystem::path& map_file() {
    static const MapFile file;
    return file.path;
}

std::vector<std::uint8_t> read_file_fast(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_ReadMapBytes(benchmark::State& state) {
    const auto& path = map_file();
    for (auto _ : state) {
        auto bytes = read_file_fast(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadMapBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
    const auto& path = map_file();
    for (auto _ : state) {
        auto bytes = read_file_fast(path);
        auto map = orr::parse_bsp_map(bytes);
        if (!map || map->brushes.size() != BRUSHES) state.SkipWithError("generated map did not parse");
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

// The bytes read into storage that is not zero-filled first: the least a read of the file costs.
std::unique_ptr<std::uint8_t[]> read_file_unfilled(const std::filesystem::path& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    return bytes;
}

// Each step timed on its own in every iteration, so that the ratios compare runs under the same
// machine load. A load is what the two benchmarks above time: the read (into a zero-filled
// buffer) and the parse. Its ratio to the read is printed twice: against that read, and against
// a read that does not zero-fill.
void BM_LoadOverRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto& path = map_file();
    const std::size_t file_size = std::filesystem::file_size(path);
    Clock::duration read_time{}, unfilled_read_time{}, parse_time{};
    std::size_t peak_growth = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            auto bytes = read_file_unfilled(path, file_size);
            benchmark::DoNotOptimize(bytes.get());
        }
        const auto unfilled_end = Clock::now();
        const std::size_t before = heap_in_use.load();
        heap_peak.store(before);
        {
            auto bytes = read_file_fast(path);
            const auto read_end = Clock::now();
            auto map = orr::parse_bsp_map(bytes);
            parse_time += Clock::now() - read_end;
            read_time += read_end - unfilled_end;
            if (!map || map->brushes.size() != BRUSHES) state.SkipWithError("generated map did not parse");
            benchmark::DoNotOptimize(map);
        }
        unfilled_read_time += unfilled_end - start;
        peak_growth = std::max(peak_growth, heap_peak.load() - before);
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    const double read = ms(read_time), unfilled_read = ms(unfilled_read_time), parse = ms(parse_time);
    state.counters["read_ms"] = read;
    state.counters["unfilled_read_ms"] = unfilled_read;
    state.counters["parse_ms"] = parse;
    state.counters["load/read"] = (read + parse) / read;
    state.counters["load/unfilled_read"] = (unfilled_read + parse) / unfilled_read;
    state.counters["file_MB"] = static_cast<double>(file_size) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak_growth) / 1e6;
    state.counters["peak/file"] = static_cast<double>(peak_growth) / static_cast<double>(file_size);
}
BENCHMARK(BM_LoadOverRead)->Unit(benchmark::kMillisecond);

}  // namespace
