#include "main/run_main.hpp"

#include <utility>
#include <variant>

#include "coop/probe_options.hpp"
#include "main/dispatch.hpp"
#include "main/folders.hpp"
#include "main/launch_options.hpp"

namespace orr {

Result<void> run_main(std::vector<std::string> args) {
    // The self-test claims the whole command line or none of it.
    if (auto probe = run_coop_probe_options(args)) return std::move(*probe);

    LaunchOptions defaults;
    defaults.saves_dir = std::string(DEFAULT_SAVES_DIR);
    DataFolderChoice data = choose_data_dir();
    defaults.data_dir = std::move(data.folder);
    defaults.data_source = std::move(data.source);
    ScanOutcome outcome = TRY(scan_options(args, std::move(defaults), LEVEL_MODULES));
    if (std::holds_alternative<HelpShown>(outcome)) return ok();
    return run_chosen_mode(std::get<LaunchOptions>(std::move(outcome)));
}

}  // namespace orr
