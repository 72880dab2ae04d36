#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "school/school_objects.hpp"

namespace orr {
namespace {

TEST(EntityQueries, SchoolPlatforms) {
    struct Case {
        std::string classname;
        std::optional<std::string> name;
        SchoolPlatformKind kind;
    };
    const Case cases[] = {
        {"script_object", "theatre_plat1", SchoolPlatformKind::Theatre},
        {"script_object", "theatre_plat8", SchoolPlatformKind::Theatre},
        {"script_object", "theatre_plat9", SchoolPlatformKind::None},
        {"script_object", "skip_plat3", SchoolPlatformKind::Skip},
        {"script_object", "skip_plat0", SchoolPlatformKind::None},
        {"script_object", "skip_plat10", SchoolPlatformKind::None},
        {"script_object", "Skip_plat3", SchoolPlatformKind::None},
        {"script_object", std::nullopt, SchoolPlatformKind::None},
        {"func_door", "skip_plat3", SchoolPlatformKind::None},
    };
    for (const auto& c : cases) {
        MapEntity e{{"classname", c.classname}};
        if (c.name) e["targetname"] = *c.name;
        EXPECT_EQ(school_platform_kind(e), c.kind) << c.name.value_or("-");
    }
}

}  // namespace
}  // namespace orr
