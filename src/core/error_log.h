#pragma once
// The error trap: a failing step appends one line to "error.log" in the
// current folder and the caller goes on with its next step. The trap itself
// never fails, even when the log cannot be written.

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace quoba {

// A run-time failure with the familiar error number and text.
struct RuntimeError : std::exception {
    RuntimeError(int n, QString text) : number(n), description(std::move(text)) {}
    const char* what() const noexcept override { return "quoba::RuntimeError"; }

    static RuntimeError invalid_argument() { return {5, QStringLiteral("Invalid procedure call or argument")}; }
    static RuntimeError overflow() { return {6, QStringLiteral("Overflow")}; }
    static RuntimeError subscript_out_of_range() { return {9, QStringLiteral("Subscript out of range")}; }
    static RuntimeError division_by_zero() { return {11, QStringLiteral("Division by zero")}; }
    static RuntimeError type_mismatch() { return {13, QStringLiteral("Type mismatch")}; }
    static RuntimeError file_not_found() { return {53, QStringLiteral("File not found")}; }
    static RuntimeError path_file_access() { return {75, QStringLiteral("Path/File access error")}; }
    static RuntimeError path_not_found() { return {76, QStringLiteral("Path not found")}; }
    static RuntimeError invalid_property_value() { return {380, QStringLiteral("Invalid property value")}; }

    int number;
    QString description;
};

// One line of the log, without the line end.
QString error_log_line(const QDateTime& when, const QString& procedure, const QString& form,
                       int number, const QString& description);

// Appends `bytes` to the file at `path`, creating it, but only when it is a
// plain file: never through a symbolic link, nor into a folder, pipe or
// device. True when every byte was written.
bool append_to_plain_file(const QString& path, const QByteArray& bytes) noexcept;

class ErrorLog {
public:
    explicit ErrorLog(QString folder);

    QString path() const;
    // Appends one line (CR LF ended). Never follows a link named "error.log"
    // nor writes into anything but a plain file; false (and a warning on
    // standard error) when the line could not be written whole.
    bool append(const QString& procedure, const QString& form, int number,
                const QString& description) const noexcept;

    // Runs one step under the trap. Returns false when the step failed.
    bool run(const QString& procedure, const QString& form, const std::function<void()>& step,
             const std::function<void()>& on_error = {}) const noexcept;

private:
    QString folder_;
};

}  // namespace quoba
