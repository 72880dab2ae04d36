// The game session: one task the window shell resumes once per frame. It
// starts the session, runs game frames until the frame limit, a quit or an
// error, and ends with its end sequence.
#pragma once

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "core/task.hpp"
#include "viewer/launch_options.hpp"
#include "viewer/frame_step.hpp"

namespace orr {

namespace platform {
class Shell;
}

// On an error the viewer mode prints "Viewer failed: {:#}" and exits with 1.
Task<Result<void>> run_viewer(LaunchOptions options, AssetPack pack, platform::Shell& shell, ViewerHooks hooks = {});

}  // namespace orr
