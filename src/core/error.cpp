#include "core/error.hpp"

#include <execinfo.h>

#include <array>
#include <cstdlib>

namespace orr {

// Raw return addresses only: symbol names are looked up when someone asks.
class Backtrace {
public:
    Backtrace() { depth_ = ::backtrace(frames_.data(), static_cast<int>(frames_.size())); }

    std::string text() const {
        std::string out;
        // The first frames are this constructor and Error's own.
        constexpr int skip = 2;
        if (depth_ <= skip) return out;
        char** names = ::backtrace_symbols(frames_.data() + skip, depth_ - skip);
        if (names == nullptr) return out;
        for (int i = 0; i < depth_ - skip; ++i) {
            out += "  ";
            out += names[i];
            out += '\n';
        }
        std::free(names);
        return out;
    }

private:
    std::array<void*, 48> frames_{};
    int depth_ = 0;
};

Error::Error(std::string message) : trace_(std::make_shared<const Backtrace>()) {
    chain_.push_back(std::move(message));
}

Error& Error::context(std::string message) & {
    chain_.insert(chain_.begin(), std::move(message));
    return *this;
}

Error&& Error::context(std::string message) && {
    chain_.insert(chain_.begin(), std::move(message));
    return std::move(*this);
}

std::string Error::full() const {
    std::string out;
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        if (i > 0) out += ": ";
        out += chain_[i];
    }
    return out;
}

std::string Error::backtrace() const { return trace_ ? trace_->text() : std::string(); }

Error make_error(std::string message) { return Error(std::move(message)); }

}  // namespace orr
