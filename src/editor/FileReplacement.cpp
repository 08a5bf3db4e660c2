#include "FileReplacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmo {

namespace {

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A new file of a name nobody has, beside path. O_EXCL also refuses a name
// that is a symbolic link, so nothing prepared in the folder is followed.
int createBeside(const QByteArray& path, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // The permissions of the file that was there (of a link's target, as
    // before); a new file gets the usual ones, less the umask.
    struct stat old;
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? old.st_mode & 0777 : 0666;
    QByteArray temporary;
    const int fd = createBeside(target, mode, temporary);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    if (written && mode != 0666)
        written = ::fchmod(fd, mode) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace quilmo
