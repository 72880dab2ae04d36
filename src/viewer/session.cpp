#include "viewer/session.hpp"

#include <memory>

#include "viewer/frame.hpp"
#include "viewer/start/start_up.hpp"
#include "viewer/story_films.hpp"

namespace orr {

Task<Result<void>> run_viewer(LaunchOptions options, AssetPack pack, platform::Shell& shell, ViewerHooks hooks) {
    // On the heap: the record is large and must not move while frames borrow it.
    // It owns every GPU object of the session, so it goes, on every way out,
    // with this task and before the shell drops its GPU.
    auto state = std::make_unique<ViewerState>(std::move(options), std::move(pack), shell);
    state->hooks = std::move(hooks);
    Task<Result<StartOutcome>> start = start_session(*state);
    Result<StartOutcome> started = co_await start;
    if (!started) co_return started.error();
    if (*started == StartOutcome::Finished) co_return ok();
    for (;;) {
        if (state->ending_film_started) {
            Task<FilmAnswer> film = play_ending_film(*state);
            if (co_await film == FilmAnswer::EndSession) break;
            continue;
        }
        Task<Result<FrameOutcome>> frame = run_game_frame(*state);
        Result<FrameOutcome> outcome = co_await frame;
        if (!outcome) co_return outcome.error();
        if (*outcome == FrameOutcome::EndSession) break;
    }
    co_return run_end_sequence(*state);
}

}  // namespace orr
