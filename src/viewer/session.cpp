#include "viewer/session.hpp"

#include <memory>

#include "render/world_program.hpp"
#include "viewer/frame.hpp"
#include "viewer/start/start_up.hpp"

namespace orr {

namespace {

// The visit's GPU resources and the shared world programs must go before the
// shell drops its GPU, on every way out of the session.
struct ViewerStateRelease {
    void operator()(ViewerState* state) const {
        state->session_world.reset();
        release_world_programs();
        delete state;
    }
};

}  // namespace

Task<Result<void>> run_viewer(LaunchOptions options, AssetPack pack, platform::Shell& shell, ViewerHooks hooks) {
    // On the heap: the record is large and must not move while frames borrow it.
    std::unique_ptr<ViewerState, ViewerStateRelease> state(
        new ViewerState(std::move(options), std::move(pack), shell));
    state->hooks = std::move(hooks);
    Task<Result<StartOutcome>> start = start_session(*state);
    Result<StartOutcome> started = co_await start;
    if (!started) co_return started.error();
    if (*started == StartOutcome::Finished) co_return ok();
    for (;;) {
        Task<Result<FrameOutcome>> frame = run_game_frame(*state);
        Result<FrameOutcome> outcome = co_await frame;
        if (!outcome) co_return outcome.error();
        if (*outcome == FrameOutcome::EndSession) break;
    }
    co_return run_end_sequence(*state);
}

}  // namespace orr
