#pragma once
// Parts of the program that pull in large libraries (the web engine, the
// network stack) are modules beside the program, opened when first needed,
// so start-up never maps them.

#include <QString>

namespace quoba {

// The function `function` of module `module_name` in `folder`, opened once
// per process and kept open; null with the reason in `error` when the module
// or the function is missing.
void* module_function(const QString& folder, const char* module_name, const char* function, QString* error);

}  // namespace quoba
