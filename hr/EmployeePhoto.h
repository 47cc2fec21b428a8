#pragma once
// An employee's photo: read from a file or from the stored column through an
// image reader that refuses anything too large to hold or that is no image,
// and kept as the bytes of a bitmap file, as IMG_EMP stores it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tallora::hr {

// The largest file read and the largest picture decoded.
constexpr qint64 MaxPhotoFileBytes = 8 * 1024 * 1024;
constexpr int MaxPhotoSide = 4000;

// Shown when a file or a stored photo is refused; the photo stays as it was.
extern const QString PhotoRefusedMessage;

// The picture in `bytes`; none when they are no image or exceed the caps.
std::optional<QImage> ReadPhoto(const QByteArray& bytes);
// The picture in the file; none when it cannot be read, is no image or exceeds the caps.
std::optional<QImage> ReadPhotoFile(const QString& path);
// The picture as the bytes of a bitmap file.
QByteArray BitmapBytes(const QImage& image);

} // namespace tallora::hr
