// fuzz-libs: orr_save
// fuzz-seeds: save
// A save file from arbitrary bytes: a loaded game or an error, never a crash;
// a loaded game writes a file that loads again to the same payload. Inputs
// starting with '#' are payloads: they get a matching checksum and envelope,
// so the checks behind the checksum are reached too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "save/save_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orr::save::SaveStore store{"unused", std::string(64, '0'), {}};
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string wrapped;
    if (bytes.starts_with('#')) {
        orr::Result<orr::json::Value> payload = orr::json::parse(bytes.substr(1));
        if (!payload) return 0;
        orr::Result<std::string> sum = orr::save::payload_checksum(*payload);
        if (!sum) return 0;
        wrapped = R"({"format":"orrimond-save","version":12,"game_data":")" + store.game_data +
                  R"(","saved_at":1,"checksum":")" + *sum + R"(","payload":)" + std::string(bytes.substr(1)) + "}";
        bytes = wrapped;
    }
    orr::Result<orr::save::LoadedSave> loaded = orr::save::parse_and_verify_save(store, bytes);
    if (!loaded) return 0;
    const orr::Result<std::string> written = orr::save::make_save_bytes(store, loaded->game, std::nullopt, 1);
    if (!written) return 0;
    orr::Result<orr::save::LoadedSave> again = orr::save::parse_and_verify_save(store, *written);
    if (!again) std::abort();
    if (orr::json::to_text(orr::write_game_value(again->game)) != orr::json::to_text(orr::write_game_value(loaded->game))) {
        std::abort();
    }
    return 0;
}
