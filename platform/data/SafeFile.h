#pragma once
// WriteFileWhole: the one way the programs write a file: the DGII 606 and
// 607 files (accounting), the payroll's bank file, report exports, the
// employee's photo, the configuration and data-source settings files. The
// programs reach it through services/files/SafeFile.h.
//
//   const QString path = WriteFileWhole(folder, "DGII_F_606_...TXT", bytes, SharedFileMode);
//   WriteFileWhole(folder, bankFileName, bytes, PrivateFileMode);   // personal data
//
// The folder must exist, its last component must not be a symbolic link, and
// the file is written in its canonical path. The file name is a plain name
// (no '/', not "." or ".."); an existing file of that name is replaced only
// when it is a regular file, never through a link. The bytes go to a new
// temporary file in the same folder, made with `mode` whatever the umask,
// flushed to disk and renamed over the name: a reader sees the old file or
// the new one whole, never part of one, and a failure leaves no temporary
// file behind.

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <sys/types.h>

namespace tallora::data {

// The mode of a file that holds personal data (owner read and write only).
inline constexpr mode_t PrivateFileMode = 0600;
// The mode of any other file the programs write.
inline constexpr mode_t SharedFileMode = 0644;

// A file that was not written, with the reason as the user reads it.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Writes `bytes` as `fileName` in `folder` (see above) and returns the path
// written (the canonical folder and the name). Throws FileWriteError, leaving
// any file already there as it was.
QString WriteFileWhole(const QString& folder, const QString& fileName, const QByteArray& bytes,
                       mode_t mode);

} // namespace tallora::data
