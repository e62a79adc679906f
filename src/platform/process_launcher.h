#pragma once
// Starting another program: detached, from an argument list, in a given
// folder, never through a shell.

#include <QString>
#include <QStringList>

namespace quoba {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // False when the program is missing or cannot be started.
    virtual bool start_detached(const QString& program, const QStringList& arguments,
                                const QString& working_folder) = 0;
};

// The desktop's launcher (posix_spawn, so a launch costs the same however
// large this process has grown). The child is reaped when it ends.
class QtProcessLauncher : public ProcessLauncher {
public:
    bool start_detached(const QString& program, const QStringList& arguments, const QString& working_folder) override;
};

}  // namespace quoba
