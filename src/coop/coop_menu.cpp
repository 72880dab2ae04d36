#include "coop/coop_menu.hpp"

namespace orr {

Task<void> run_coop_menu(CoopMenuRequest) { co_return; }

}  // namespace orr
