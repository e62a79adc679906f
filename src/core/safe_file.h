#pragma once
// The two ways the program touches a file of its own: read it whole, with a
// cap, only when it is a plain file; and replace it whole, checked, so that
// a full disk or a size limit leaves the old file as it was. Neither goes
// through a symbolic link, nor into a pipe, device or folder of that name.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

namespace quoba {

enum class ReadStatus {
    Read,
    Missing,   // no entry of that name
    NotPlain,  // a link (dangling or not), pipe, device, socket or folder
    TooLarge,  // more than the caller's cap
    Failed,    // could not be opened or read (permissions, I/O error)
};

struct PlainFileRead {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;  // only when read
    bool ok() const { return status == ReadStatus::Read; }
};

// Reads the plain file at `path` whole. Never blocks on a pipe, never follows
// a link, never reads more than `max_bytes` (a link to /dev/zero or a huge
// file costs nothing).
PlainFileRead read_plain_file(const QString& path, qint64 max_bytes);

// Opens `path` with `flags` (O_RDONLY, O_WRONLY|O_APPEND|O_CREAT...) and
// O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC added; -1 unless it is a plain file.
// On failure errno tells why (ELOOP for a link, EINVAL for a non-plain file).
int open_plain_file(const QString& path, int flags) noexcept;

enum class Durability {
    Replaced,  // old or new contents whole after a crash of the program
    Synced,    // the same after a power cut too: the student's own data
};

// Replaces the file at `path` with `parts`, one after the other: written to a
// temporary file beside it, each write and the flush checked, synced when
// asked, then renamed over the old file. Refuses a link in the file's place,
// dangling or not, and anything but a plain file. False (with the reason in
// `why` when given) leaves the old file as it was.
bool replace_file_whole(const QString& path, std::initializer_list<QByteArrayView> parts,
                        Durability durability, QString* why = nullptr);

}  // namespace quoba
