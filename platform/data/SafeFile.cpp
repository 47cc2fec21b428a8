#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallora::data {

FileWriteError::FileWriteError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes it now, reporting a failure (a delayed write error shows here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The folder's path as the system resolves the open descriptor.
QString canonicalPathOf(int folder, const QString& given) {
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n > 0 && size_t(n) < sizeof buffer)
        return QFile::decodeName(QByteArray(buffer, int(n)));
    return QFileInfo(given).canonicalFilePath();
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

} // namespace

QString WriteFileWhole(const QString& folder, const QString& fileName, const QByteArray& bytes,
                       mode_t mode) {
    if (folder.trimmed().isEmpty())
        throw FileWriteError(QStringLiteral("No existe la carpeta \"%1\"").arg(folder));
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(QChar(0)) ||
        fileName == u"." || fileName == u"..")
        throw FileWriteError(QStringLiteral("\"%1\" no es un nombre de archivo").arg(fileName));

    // A trailing '/' would make the system follow a link in the last component.
    QByteArray folderPath = QFile::encodeName(folder);
    while (folderPath.size() > 1 && folderPath.endsWith('/'))
        folderPath.chop(1);
    struct stat seen {};
    if (::lstat(folderPath.constData(), &seen) == 0 && S_ISLNK(seen.st_mode))
        throw FileWriteError(
            QStringLiteral("La carpeta \"%1\" es un enlace simbolico: no se escribe en ella")
                .arg(folder));
    Descriptor dir(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        throw FileWriteError(QStringLiteral("No existe la carpeta \"%1\"").arg(folder));

    const QString canonicalFolder = canonicalPathOf(dir.get(), folder);
    const QString path = canonicalFolder.endsWith(u'/') ? canonicalFolder + fileName
                                                        : canonicalFolder + u'/' + fileName;
    const QByteArray name = QFile::encodeName(fileName);

    // Only a regular file is replaced: never a link, whatever it points at.
    struct stat target {};
    if (::fstatat(dir.get(), name.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(target.st_mode))
        throw FileWriteError(
            QStringLiteral("\"%1\" no es un archivo comun: no se reemplaza").arg(path));

    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary =
            '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        file.reset(::openat(dir.get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0)
        throw FileWriteError(
            QStringLiteral("No se pudo escribir \"%1\": %2").arg(path, lastError()));

    // The mode as asked, not as the umask leaves it; then the bytes, on disk,
    // before the name points at them.
    const bool written =
        ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), bytes) &&
        ::fsync(file.get()) == 0 && file.close() &&
        ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) == 0;
    if (!written) {
        const QString reason = lastError();
        file.reset();
        ::unlinkat(dir.get(), temporary.constData(), 0);
        throw FileWriteError(QStringLiteral("No se pudo escribir \"%1\": %2").arg(path, reason));
    }
    // The rename itself on disk; the file is whole either way.
    ::fsync(dir.get());
    return path;
}

} // namespace tallora::data
