#pragma once
// quoba-bank schedule REVIEWS.json: the study scheduler without a window.

namespace quoba {

// argv as main() has it, argv[1] being "schedule". The exit status: 0, or
// 2 for a wrong command line or a file that cannot be read or is malformed.
int schedule_command(int argc, char** argv);

}  // namespace quoba
