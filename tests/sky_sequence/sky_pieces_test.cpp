#include <gtest/gtest.h>

#include "sky_sequence/sky_pieces.hpp"

namespace orr {
namespace {

MapEntity entity(std::initializer_list<std::pair<const std::string, std::string>> keys) { return MapEntity(keys); }

std::vector<MapEntity> world() {
    return {entity({{"targetname", "isle"}, {"origin", "10 20 30"}, {"scale", "2"}}),
            entity({{"targetname", "n1"}, {"origin", "0 0 0"}, {"speed", "1"}, {"target", "n2"}}),
            entity({{"targetname", "n2"}, {"origin", "1 0 0"}, {"speed", "2"}, {"target", "n3"}}),
            entity({{"targetname", "n3"}, {"origin", "2 0 0"}, {"speed", "4"}, {"target", "n1"}, {"thread", "shrink_isle"}}),
            entity({{"targetname", "loop"}, {"origin", "0 0 0"}, {"target", "loop"}}),
            entity({{"targetname", "fast"}, {"origin", "0 0 0"}, {"speed", "100.5"}, {"target", "n1"}}),
            entity({{"targetname", "edge"}, {"origin", "0 0 0"}, {"speed", "100"}, {"target", "loop"}}),
            entity({{"targetname", "open"}, {"origin", "0 0 0"}}),
            entity({{"targetname", "rock"}})};
}

std::string script(std::string_view body) {
    return "void shrink_isle()\n{\n  Shrink_Object( \"isle\" );\n}\nvoid Move_Sky_Pieces()\n{\n" + std::string(body) +
           "\n}\n";
}

TEST(SkyPieces, PathTimingTurnsAndScale) {
    auto pieces = build_sky_pieces(script("wait(2.5);\n$isle.rotateY(45);\n$isle.scale(3);\n"
                                          "$isle.followpath($n1, \"loop\");\nwait(4);\n$rock.hide();"),
                                   world());
    ASSERT_TRUE(pieces) << pieces.error().full();
    ASSERT_EQ(pieces->size(), 2u);
    const SkyPiece& isle = pieces->at("isle");
    EXPECT_EQ(isle.start_time, 2.5f);
    EXPECT_EQ(isle.rotate_y, 45.0f);
    EXPECT_EQ(isle.scale, 1.5f);
    EXPECT_EQ(isle.origin, Vec3(10, 20, 30));
    ASSERT_EQ(isle.path.size(), 3u);
    EXPECT_EQ(isle.path[1], (SkyPathNode{Vec3(1, 0, 0), 0.5f}));
    EXPECT_EQ(isle.path[2].inverse_speed, 0.25f);
    EXPECT_EQ(isle.shrink_time, 1.5f);
    // Any other command still makes the piece, with every default.
    EXPECT_EQ(pieces->at("rock"), SkyPiece{});
}

TEST(SkyPieces, Failures) {
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"$ghost.hide();", "Missing moving sky target ghost"},
        {"$isle.rotateY();", "Invalid sky rotation"},
        {"$isle.scale(big);", "Invalid sky scale"},
        {"$isle.followpath(n1);", "Invalid sky path"},
        {"$isle.followpath($n1);", "Missing sky path node"},
        {"$isle.followpath($rock, x);", "Invalid sky path position"},
        {"$isle.followpath($fast, x);", "Invalid sky path speed"},
        {"$isle.followpath($open, x);", "Open sky path"},
        {"$isle.followpath($loop, x);", "Unbounded sky path"},
        {"$isle.followpath($n1 x);\n$isle.followpath($n1 x);", "Multiple sky shrink callbacks"},
    };
    for (const Case& c : cases) {
        auto pieces = build_sky_pieces(script(c.body), world());
        ASSERT_FALSE(pieces) << c.body;
        EXPECT_EQ(pieces.error().full(), c.message) << c.body;
    }
    // Speed 100 is still accepted (the walk from "edge" never returns to it).
    auto edge = build_sky_pieces(script("$isle.followpath($edge x);"), world());
    ASSERT_FALSE(edge);
    EXPECT_EQ(edge.error().full(), "Unbounded sky path");
    // No function, no pieces.
    auto none = build_sky_pieces("void main() { }", world());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace orr
