#include "core/error_log.h"

#include <QDir>
#include <QFile>
#include <QLocale>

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

void ErrorLog::append(const QString& procedure, const QString& form, int number,
                      const QString& description) const noexcept
{
    try {
        QFile f(path());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString line = error_log_line(QDateTime::currentDateTime(), procedure, form, number, description);
        f.write(line.toUtf8() + "\r\n");
    } catch (...) {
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
