/*
 * Reads and replaces the program's own files without following links or blocking on special files.
 * open_plain_file is the shared entry point: it adds the no-follow, non-blocking and close-on-exec
 * flags, then checks that the opened descriptor is a regular file, so the check and the later use
 * act on the same object. read_plain_file turns its errno into a ReadStatus and reads no more than
 * a cap. replace_file_whole checks the name with lstat, then writes through an unbuffered
 * QSaveFile and renames only when every step has succeeded.
 */
#include "core/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quoba {

int open_plain_file(const QString& path, int flags) noexcept
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a link at the last part of the path fail with ELOOP; the 0666 mode only
    // matters when the caller passes O_CREAT, and the umask reduces it.
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The type is checked on the descriptor, not the path, so a name swapped after the open cannot
    // slip through; a folder, pipe or device is closed here and reported as EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

PlainFileRead read_plain_file(const QString& path, qint64 max_bytes)
{
    PlainFileRead result;
    // O_NONBLOCK: a pipe of that name opens at once and is then refused.
    const int fd = open_plain_file(path, O_RDONLY);
    if (fd < 0) {
        // ELOOP (a link), EINVAL (opened but not regular) and ENXIO all count as a name that is
        // not a plain file; any other errno is a plain failure.
        result.status = errno == ENOENT ? ReadStatus::Missing
                        : errno == ELOOP || errno == EINVAL || errno == ENXIO ? ReadStatus::NotPlain
                                                                                : ReadStatus::Failed;
        return result;
    }
    struct stat st {};
    // The size at open is only a first guess: the read loop below still enforces the cap on its
    // own.
    if (::fstat(fd, &st) != 0 || st.st_size > max_bytes) {
        ::close(fd);
        // The same size test as above picks TooLarge; otherwise it was fstat that failed.
        result.status = st.st_size > max_bytes ? ReadStatus::TooLarge : ReadStatus::Failed;
        return result;
    }
    // One spare byte beyond the reported size: if a read fills it, the file has grown, and the
    // loop keeps reading to learn whether it now passes the cap.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    bool ok = true;
    // One byte more than the file had: it may have grown since.
    for (;;) {
        if (done == bytes.size()) {
            // Once the buffer is full and holds more than max_bytes, the file is known to be too
            // large and reading stops.
            if (done > max_bytes)
                break;
            // The buffer grows to twice its size plus 4096, but never past max_bytes + 1, so going
            // over the cap shows up by one extra byte; e.g. size 10 and cap 100 give a buffer of
            // 11, then min(4118, 101) = 101.
            bytes.resize(std::min<qsizetype>(bytes.size() * 2 + 4096, max_bytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        // Zero means end of file; a negative count has already set ok to false.
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    if (!ok) {
        result.status = ReadStatus::Failed;
    } else if (done > max_bytes) {
        result.status = ReadStatus::TooLarge;
    } else {
        // Cuts the unused tail of the buffer so the result holds exactly the bytes read.
        bytes.truncate(done);
        result.bytes = std::move(bytes);
        result.status = ReadStatus::Read;
    }
    return result;
}

namespace {
// Stores the reason only when the caller asked for one; returning false lets callers write return
// fail(...).
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Syncs the folder so that the rename itself survives a power cut; a failure to open or sync it
// here does not change the result.
void sync_folder_of(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool replace_file_whole(const QString& path, std::initializer_list<QByteArrayView> parts,
                        Durability durability, QString* why)
{
    // A link in the file's place would have the save replace (or, dangling,
    // create) some other file: refused, like a pipe or device of that name.
    struct stat st {};
    // lstat looks at the name itself, not at what a link points to; ENOENT means a new file, which
    // is allowed.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return fail(why, QStringLiteral("a link stands in the file's place"));
        if (!S_ISREG(st.st_mode))
            return fail(why, QStringLiteral("not a plain file"));
    } else if (errno != ENOENT) {
        return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    }

    // Unbuffered: every write reaches the file system and is checked here.
    // A buffered QSaveFile commits a short file when its final flush fails.
    QSaveFile file(path);
    // Without the direct-write fallback, a folder where no temporary file can be made fails the
    // open instead of the target being written in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(why, file.errorString());
    for (const QByteArrayView part : parts) {
        // Empty parts are skipped; a short write cancels, so the old file stays as it was.
        if (part.isEmpty())
            continue;
        if (file.write(part.data(), part.size()) != part.size()) {
            const QString text = file.errorString();
            file.cancelWriting();
            return fail(why, text);
        }
    }
    // The flush is checked along with the device's error state, so an error reported after the
    // writes returned still cancels the save.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString text = file.errorString();
        file.cancelWriting();
        return fail(why, text);
    }
    // The data must be on disk before commit renames it into place, so that a power cut cannot
    // leave the new name over unwritten contents.
    if (durability == Durability::Synced && ::fsync(file.handle()) != 0) {
        const QString text = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(why, text);
    }
    // commit renames the temporary file over path; its failure is reported with the device's
    // message.
    if (!file.commit())
        return fail(why, file.errorString());
    if (durability == Durability::Synced)
        sync_folder_of(path);
    return true;
}

}  // namespace quoba
