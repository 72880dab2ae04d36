#include "viewer/story_films.hpp"

#include "viewer/session_menu.hpp"

#include <fmt/core.h>

#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "movie/player/story_movie.hpp"
#include "viewer/notices.hpp"
#include "viewer/start/start_up.hpp"

namespace orr {

namespace {

Task<Result<bool>> play_film(ViewerState& s, std::string_view name) {
    return movie::play_story_movie(std::string(name), s.pack, s.sound, *s.ui, s.input, s.preferences, *s.shell);
}

}  // namespace

Task<FilmAnswer> play_opening_film(ViewerState& s) {
    Task<Result<bool>> film = play_film(s, OPENING_FILM);
    const Result<bool> played = co_await film;
    if (!played) {
        report_line(StdStream::Err, fmt::format("Opening film unavailable: {:#}\n", played.error()));
        show_notice(s.hud, std::string(OPENING_FILM_NOTICE));
        co_return FilmAnswer::Continue;
    }
    co_return *played ? FilmAnswer::Continue : FilmAnswer::EndSession;
}

void start_ending_film(ViewerState& s) { s.ending_film_started = true; }

Task<FilmAnswer> play_ending_film(ViewerState& s) {
    s.ending_film_started = false;
    Task<Result<bool>> film = play_film(s, ENDING_FILM);
    const Result<bool> played = co_await film;
    if (!played) {
        report_line(StdStream::Err, fmt::format("Ending film failed: {:#}\n", played.error()));
    } else if (!*played) {
        co_return FilmAnswer::EndSession;
    }
    s.menus.no_game = true;
    open_session_menu(s, MenuPage{MenuPageKind::Main, 0});
    s.menus.notice = std::string(CAMPAIGN_COMPLETE_STATUS);
    co_return FilmAnswer::Continue;
}

}  // namespace orr
