#pragma once
// A file kept outside a test's folder, for the symbolic links a test points
// at it: a write that follows such a link would change it.
//
//   OutsideFile victim;
//   ASSERT_TRUE(QFile::link(victim.path(), folder.filePath("enlace")));
//   ... a write through "enlace" is refused ...
//   EXPECT_TRUE(victim.untouched());

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace tallora::testing {

class OutsideFile {
public:
    OutsideFile() { write(path_, Contents); }
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    // Its contents as made, and nothing beside it.
    bool untouched() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == Contents &&
               QDir(dir_.path())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
                   QStringList{QStringLiteral("otro")};
    }

    // Writes `bytes` as the file `path`; false when it cannot.
    static bool write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The permission bits of the file at `path`, -1 when there is none.
    static int modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

private:
    static constexpr const char* Contents = "precioso";
    QTemporaryDir dir_;
    QString path_ = QDir(dir_.path()).filePath(QStringLiteral("otro"));
};

} // namespace tallora::testing
