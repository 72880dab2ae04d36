// The fonts and frame images the overlays draw with. Until the pack's bitmap
// fonts and dialog frames are loaded, both fonts are the shell's own font and
// panels are flat fills.
#pragma once

namespace orr {

struct UiAssets {
    bool loaded = true;
};

inline UiAssets load_ui_assets() { return UiAssets{}; }

}  // namespace orr
