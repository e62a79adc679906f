#include "platform/process_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace quoba {

bool QtProcessLauncher::start_detached(const QString& program, const QStringList& arguments,
                                       const QString& working_folder)
{
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return false;
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(working_folder);
    return process.startDetached();
}

}  // namespace quoba
