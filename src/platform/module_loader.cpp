#include "platform/module_loader.h"

#include <QDir>
#include <QLibrary>

namespace quoba {

void* module_function(const QString& folder, const char* module_name, const char* function, QString* error)
{
    // Never unloaded: what the module made may live as long as the process.
    QLibrary library(QDir(folder).filePath(QString::fromLatin1(module_name)));
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    void* f = reinterpret_cast<void*>(library.resolve(function));
    if (!f && error)
        *error = library.errorString();
    return f;
}

}  // namespace quoba
