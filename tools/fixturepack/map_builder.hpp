// Brushes, shaders and entity text in; a whole "FAKK" map out, with a planar
// render surface per visible brush face, one visibility cluster and a number
// of plain grey lightmaps (none by default) that no surface uses.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bsp.hpp"
#include "geometry.hpp"

namespace orr::fixturepack {

class MapBuilder {
public:
    MapBuilder();

    // The same name with the same flags gives the same index; other flags are refused.
    Result<int> add_shader(const BspShader& shader);
    // Model 0 is the world; inline models are numbered from 1 in creation order.
    int add_inline_model();
    int model_count() const { return static_cast<int>(models_.size()); }
    Result<void> add_brush(int model, const ConvexBrush& brush);
    void set_entities(std::string text) { entities_ = std::move(text); }
    void set_lightmap_count(std::size_t count) { lightmap_count_ = count; }

    Result<BspFile> build() const;

private:
    std::vector<BspShader> shaders_;
    std::vector<std::vector<ConvexBrush>> models_;
    std::string entities_;
    std::size_t lightmap_count_ = 0;
};

}  // namespace orr::fixturepack
