#include "core/std_output.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace orr {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

TEST(StdOutput, AFailedWriteIsAnErrorNamingTheStream) {
    struct Case {
        const char* what;
        std::function<File()> open;
        std::string error;  // empty: the write succeeds
    };
    const Case cases[] = {
        {"a file", [] { return File(std::tmpfile()); }, ""},
        {"a full device", [] { return File(std::fopen("/dev/full", "w")); },
         "Cannot write to standard output: No space left on device"},
        // What a closed stream becomes once the program guards it.
        {"a stream open only for reading", [] { return File(std::fopen("/dev/null", "r")); },
         "Cannot write to standard output: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        File file = c.open();
        ASSERT_TRUE(file) << c.what;
        // Larger than any stream buffer, so that the failure cannot hide in it.
        const std::string text(100000, 'x');
        auto r = write_stream(file.get(), "standard output", text);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.what;
            EXPECT_EQ(std::ftell(file.get()), static_cast<long>(text.size())) << c.what;
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().full(), c.error) << c.what;
            // A short line fails too: it is flushed, not left in the buffer.
            auto line = write_stream(file.get(), "standard output", "one line\n");
            ASSERT_FALSE(line) << c.what;
            EXPECT_EQ(line.error().full(), c.error) << c.what;
        }
    }
}

}  // namespace
}  // namespace orr
