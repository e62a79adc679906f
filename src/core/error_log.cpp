#include "core/error_log.h"

#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quoba {

QString error_log_line(const QDateTime& when, const QString& procedure, const QString& form,
                       int number, const QString& description)
{
    const QLocale locale = QLocale::system();
    // The long time format without its time zone, as the log has always been read.
    QString time_format = locale.timeFormat(QLocale::LongFormat);
    time_format.remove(QLatin1String(" t")).remove(QLatin1Char('t'));
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + " " +
                          locale.toString(when.time(), time_format.trimmed());
    return stamp + " - " + procedure + " - " + form + " " + QString::number(number) + " - " + description + " - ";
}

ErrorLog::ErrorLog(QString folder) : folder_(std::move(folder)) {}

QString ErrorLog::path() const { return QDir(folder_).filePath(QStringLiteral("error.log")); }

bool append_to_plain_file(const QString& path, const QByteArray& bytes) noexcept
{
    // Never through a link (the current folder may be shared), nor into a
    // pipe or device of that name.
    const int fd = open_plain_file(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;
    bool ok = true;
    qsizetype done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    return ::close(fd) == 0 && ok;
}

bool ErrorLog::append(const QString& procedure, const QString& form, int number,
                      const QString& description) const noexcept
{
    try {
        const QByteArray line =
            error_log_line(QDateTime::currentDateTime(), procedure, form, number, description).toUtf8() + "\r\n";
        if (append_to_plain_file(path(), line))
            return true;
        qWarning("quoba: could not append to %s: %s", qPrintable(path()), line.constData());
        return false;
    } catch (...) {
        return false;
    }
}

bool ErrorLog::run(const QString& procedure, const QString& form, const std::function<void()>& step,
                   const std::function<void()>& on_error) const noexcept
{
    int number = 0;
    QString text;
    try {
        step();
        return true;
    } catch (const RuntimeError& e) {
        number = e.number;
        text = e.description;
    } catch (const std::exception&) {
        const RuntimeError e = RuntimeError::invalid_argument();
        number = e.number;
        text = e.description;
    } catch (...) {
        const RuntimeError e = RuntimeError::invalid_argument();
        number = e.number;
        text = e.description;
    }
    append(procedure, form, number, text);
    if (on_error) {
        try {
            on_error();
        } catch (...) {
        }
    }
    return false;
}

}  // namespace quoba
