// The one way the program writes to standard output and standard error. A
// write that fails (a full device, a closed stream) is an error value, and the
// first such failure is remembered so that the process can end with status 1
// after its files are written.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "core/error.hpp"

namespace orr {

enum class StdStream { Out, Err };

// Writes all of `text` and flushes it.
Result<void> write_std(StdStream stream, std::string_view text);
inline Result<void> write_out(std::string_view text) { return write_std(StdStream::Out, text); }
inline Result<void> write_err(std::string_view text) { return write_std(StdStream::Err, text); }

// For lines printed while a run still has files to write (a window run before
// its capture): the failure is only remembered, and `output_failure` reports
// it when the run is over.
void report_line(StdStream stream, std::string_view text);

// The first failed write to either stream so far, if any.
std::optional<Error> output_failure();

// Writes to an already open stream, `name` saying which in the error.
Result<void> write_stream(std::FILE* stream, std::string_view name, std::string_view text);

// Gives closed standard descriptors a read-only stand-in, so that writes to
// them fail instead of landing in a file the program opens later under the
// same number.
void guard_standard_streams();

}  // namespace orr
