#include "cinematic/camera_path.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "fixturepack/pack.hpp"

namespace orr {
namespace {

std::string node(std::string name, std::string rest) {
    return "spawn SplinePath targetname \"" + name + "\" " + rest + "\n";
}

const std::string TWO_NODES = node("n1", "origin \"0 0 0\" angles \"0 90 0\" speed 2 target \"n2\"") +
                              node("n2", "origin \"100 0 0\" angles \"0 90 0\" speed 5") + "end\n";

std::string load_error(const std::string& text) {
    auto path = parse_camera_path(text);
    return path ? "loaded" : path.error().full();
}

void expect_near(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(CameraPath, EveryMessage) {
    const std::string good = "origin \"0 0 0\" angles \"0 0 0\" speed 1";
    std::string many;
    for (int i = 0; i < 257; ++i) many += node("n" + std::to_string(i), good);
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string(99'999, ' '), "Incomplete camera path"},
        {std::string(100'000, ' '), "Camera path too large"},
        {"// only a comment\n/* and a block */\n", "Incomplete camera path"},
        {"spawn SplinePath targetname a\n", "Unsupported camera declaration"},
        {"spawn SplinePath targetname a origin \"0 0 0\" speed\n", "Unsupported camera declaration"},
        {"spawn Other targetname a origin \"0 0 0\" speed 1\n", "Unsupported camera declaration"},
        {"camera a b c d e f g\n", "Unsupported camera declaration"},
        {"spawn SplinePath name a origin \"0 0 0\" speed 1\n", "Unnamed camera node"},
        {node("a", good + " target b") + node("c", good), "Broken camera path links"},
        {node("a", "origin \"0 0\" angles \"0 0 0\" speed 1"), "Invalid camera origin"},
        {node("a", "origins \"0 0 0\" angles \"0 0 0\" speed 1"), "Invalid camera origin"},
        {node("a", "origin \"0 0 0\" angles \"0 x 0\" speed 1"), "Invalid camera angles"},
        {node("a", "origin \"0 0 0\" angles \"0 0 0\" sped 1"), "Missing camera speed"},
        {node("a", "origin \"0 0 0\" angles \"0 0 0\" speed fast"), "invalid float literal"},
        {node("a", "origin \"0 100000 0\" angles \"0 0 0\" speed 1"), "Invalid camera node"},
        {node("a", "origin \"nan 0 0\" angles \"0 0 0\" speed 1"), "Invalid camera node"},
        {node("a", "origin \"0 0 0\" angles \"0 inf 0\" speed 1"), "Invalid camera node"},
        {node("a", "origin \"0 0 0\" angles \"0 0 0\" speed 0.009"), "Invalid camera node"},
        {node("a", "origin \"0 0 0\" angles \"0 0 0\" speed 100.5"), "Invalid camera node"},
        {node("a", "origin \"0 0 0\" angles \"0 0 0\" speed nan"), "Invalid camera node"},
        {many, "Invalid camera node"},
        {node("a", good + " target b"), "Incomplete camera path"},
        {node("a", good + " target b") + "end\n" + node("b", good), "Incomplete camera path"},
        {node("a", "origin \"0 99999 0\" angles \"0 0 0\" speed 0.01") +
             node("b", "origin \"0 0 0\" angles \"0 0 0\" speed 100"),
         "loaded"},
        {TWO_NODES + "anything at all\n", "loaded"},
        {TWO_NODES + std::string(3, '\0'), "loaded"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(load_error(text), message) << text.substr(0, 120);
}

TEST(CameraPath, StartTimesAndSampling) {
    auto path = parse_camera_path(TWO_NODES);
    ASSERT_TRUE(path) << path.error().full();
    ASSERT_EQ(path->nodes.size(), 2u);
    EXPECT_EQ(path->nodes[0].start_time, 0.0f);
    EXPECT_EQ(path->nodes[1].start_time, 0.5f);
    // Halfway in time, halfway in space.
    expect_near(sample_camera_path(*path, 0.25f).eye, Vec3(50.0f, 0.0f, 0.0f), "t 0.25");
    expect_near(sample_camera_path(*path, -3.0f).eye, Vec3(0.0f), "before the start");
    expect_near(sample_camera_path(*path, 0.5f).eye, Vec3(100.0f, 0.0f, 0.0f), "at node 2");
    expect_near(sample_camera_path(*path, 9.0f).eye, Vec3(100.0f, 0.0f, 0.0f), "after the end");
    // Yaw 90 looks along +Y with +Z up.
    const CameraPose pose = sample_camera_path(*path, 0.0f);
    expect_near(pose.target, Vec3(0.0f, 100.0f, 0.0f), "target");
    expect_near(pose.up, Vec3(0.0f, 0.0f, 1.0f), "up");
}

TEST(CameraPath, PitchTurnsAboutY) {
    auto path = parse_camera_path(node("a", "origin \"1 2 3\" angles \"-90 0 0\" speed 1"));
    ASSERT_TRUE(path);
    const CameraPose pose = sample_camera_path(*path, 4.0f);
    expect_near(pose.eye, Vec3(1.0f, 2.0f, 3.0f), "one node");
    expect_near(pose.target, Vec3(1.0f, 2.0f, 103.0f), "looks up");
    expect_near(pose.up, Vec3(-1.0f, 0.0f, 0.0f), "up");
    // Roll 90 about X takes +Z to -Y.
    auto rolled = parse_camera_path(node("a", "origin \"0 0 0\" angles \"0 0 90\" speed 1"));
    ASSERT_TRUE(rolled);
    expect_near(sample_camera_path(*rolled, 0.0f).up, Vec3(0.0f, -1.0f, 0.0f), "roll");
}

TEST(CameraPath, SeveralChainsFormOnePath) {
    const std::string text = node("a", "origin \"0 0 0\" angles \"0 0 0\" speed 1") +
                             node("x", "origin \"10 0 0\" angles \"0 0 0\" speed 4 target \"y\"") +
                             node("y", "origin \"20 0 0\" angles \"0 0 0\" speed 1");
    auto path = parse_camera_path(text);
    ASSERT_TRUE(path) << path.error().full();
    ASSERT_EQ(path->nodes.size(), 3u);
    EXPECT_EQ(path->nodes[2].start_time, 1.25f);
}

TEST(CameraPath, LoadsFromThePack) {
    const auto data = std::filesystem::temp_directory_path() / ("camera-path-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    auto archives = fixturepack::build_pack(
        "archive pak0.pk3\nfile cams/two.cam cams/two_nodes.cam\nfile cams/latin1.cam cams/two_nodes.cam\n"
        "fault-patch cams/latin1.cam 0 E9\n",
        "test", ORR_FIXTURE_ROOT);
    ASSERT_TRUE(archives) << archives.error().full();
    ASSERT_TRUE(fixturepack::write_pack(*archives, data));
    auto pack = open_asset_pack(data, *list_pack_archives(data));
    ASSERT_TRUE(pack) << pack.error().full();
    auto path = load_camera_path(*pack, "two");
    ASSERT_TRUE(path) << path.error().full();
    EXPECT_EQ(path->nodes.size(), 2u);
    EXPECT_EQ(load_camera_path(*pack, "none").error().full(), "Asset not found: cams/none.cam");
    auto latin1 = load_camera_path(*pack, "latin1");
    ASSERT_FALSE(latin1);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace orr
