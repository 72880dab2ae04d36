#include "records/stats_json.hpp"

namespace orr {

std::string write_stats_json(const Stats& stats) { return json::write(stats); }

Result<Stats> read_stats_json(std::string_view text) { return json::read<Stats>(text); }

}  // namespace orr
