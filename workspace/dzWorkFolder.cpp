#include "dzWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

} // namespace

dzWorkFolder::dzWorkFolder(const QString &folder)
    : m_folder(folder)
{ }

QString dzWorkFolder::path(const QString &name) const
{
    return QDir::cleanPath(QDir(m_folder).filePath(name));
}

bool dzWorkFolder::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool dzWorkFolder::checkName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return fail(quoted(name) + QStringLiteral(" is not a file name inside the working folder"));
    return true;
}

dzWorkFolder::Entry dzWorkFolder::entry(const QString &name) const
{
    struct stat status;
    if (::lstat(QFile::encodeName(path(name)).constData(), &status) != 0)
        return Missing;
    return S_ISREG(status.st_mode) ? RegularFile : Other;
}

bool dzWorkFolder::checkEntry(const QString &name, bool mustExist)
{
    if (!checkName(name))
        return false;
    struct stat status;
    if (::lstat(QFile::encodeName(path(name)).constData(), &status) != 0) {
        if (errno == ENOENT && !mustExist)
            return true;
        return fail(
                QStringLiteral("cannot use %1: %2").arg(quoted(path(name)), systemError(errno)));
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("%1 is %2, not a regular file; it is left alone")
                            .arg(quoted(path(name)), kindOf(status.st_mode)));
    return true;
}

bool dzWorkFolder::read(const QString &name, QByteArray *content, qint64 maxSize)
{
    m_error.clear();
    if (!checkName(name))
        return false;
    const QString filePath = path(name);
    // No link is followed and no FIFO waited on; what was opened is checked, not the name.
    const int fd = ::open(QFile::encodeName(filePath).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ELOOP)
            return checkEntry(name, true);
        return fail(QStringLiteral("cannot read %1: %2").arg(quoted(filePath), systemError(errno)));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(QStringLiteral("cannot read %1: %2").arg(quoted(filePath), systemError(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("%1 is %2, not a regular file; it is left alone")
                            .arg(quoted(filePath), kindOf(status.st_mode)));
    }
    if (status.st_size > maxSize) {
        ::close(fd);
        return fail(
                QStringLiteral("%1 is larger than %2 bytes").arg(quoted(filePath)).arg(maxSize));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return fail(
                    QStringLiteral("cannot read %1: %2").arg(quoted(filePath), systemError(error)));
        }
        if (got == 0)
            break;
        if (bytes.size() + got > maxSize) {
            ::close(fd);
            return fail(QStringLiteral("%1 is larger than %2 bytes")
                                .arg(quoted(filePath))
                                .arg(maxSize));
        }
        bytes.append(buffer, int(got));
    }
    ::close(fd);
    *content = bytes;
    return true;
}

bool dzWorkFolder::write(const QString &name, const QByteArray &content)
{
    m_error.clear();
    if (!checkEntry(name, false))
        return false;
    const QString filePath = path(name);
    // The new content goes to a temporary file that is renamed over the name on commit; a
    // rename replaces whatever is under the name instead of writing through it.
    QSaveFile file(filePath);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that every failed write shows at the call that made it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(
                QStringLiteral("cannot write %1: %2").arg(quoted(filePath), file.errorString()));
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("cannot write %1: %2").arg(quoted(filePath), reason));
    }
    if (!file.commit())
        return fail(
                QStringLiteral("cannot write %1: %2").arg(quoted(filePath), file.errorString()));
    return true;
}

bool dzWorkFolder::remove(const QString &name)
{
    m_error.clear();
    if (!checkEntry(name, false))
        return false;
    const QString filePath = path(name);
    if (::unlink(QFile::encodeName(filePath).constData()) != 0 && errno != ENOENT)
        return fail(
                QStringLiteral("cannot remove %1: %2").arg(quoted(filePath), systemError(errno)));
    return true;
}
