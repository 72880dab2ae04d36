#include "main/window_modes.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fmt/core.h>

#include "core/error_format.hpp"
#include "core/std_output.hpp"

namespace orr {

platform::WindowConfig window_config() {
    platform::WindowConfig config;
    config.title = std::string(WINDOW_TITLE);
    config.width = 1200;
    config.height = 680;
    config.high_dpi = true;
    config.fullscreen = false;
    config.sample_count = 1;
    config.resizable = true;
    config.draw_vertex_capacity = 60000;
    config.draw_index_capacity = 180000;
    config.default_filter = platform::TextureFilter::Linear;
    config.update_on_events = false;
    return config;
}

Result<void> run_window_mode(std::string label, platform::WindowEntry entry) {
    auto on_failure = [label = std::move(label)](const Error& error) {
        // The exit status says it when standard error cannot.
        static_cast<void>(write_err(fmt::format("{} failed: {:#}\n", label, error)));
        std::fflush(stdout);
        // No further frame and no static destructors: worker threads may still run.
        std::_Exit(1);
    };
    return platform::run_window(window_config(), std::move(entry), std::move(on_failure));
}

}  // namespace orr
