/*
 * Turns bytes or a file into a decoded picture within fixed caps, and a picture back into bitmap
 * bytes. ReadPhotoFile hands its bytes to ReadPhoto, so both sources meet the same checks. Each
 * refusal comes back as an empty optional, without a reason.
 */
#include "hr/EmployeePhoto.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace tallora::hr {

const QString PhotoRefusedMessage =
    QStringLiteral("El archivo no es una Imagen valida o es demasiado grande");

std::optional<QImage> ReadPhoto(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > MaxPhotoFileBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The limit below works out as 64,000,000 / 1,048,576 = 61 after truncation, plus one: 62, so
    // a picture of the full size still fits.
    QImageReader reader(&buffer);
    // In megabytes: a 4000 x 4000 picture at four bytes a pixel.
    reader.setAllocationLimit(int(qint64(MaxPhotoSide) * MaxPhotoSide * 4 / (1024 * 1024)) + 1);
    // The size is asked for before decoding; a format that cannot report it is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPhotoSide || size.height() > MaxPhotoSide)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> ReadPhotoFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPhotoFileBytes)
        return std::nullopt;
    // One byte past the cap is requested, so a file that grew after the size check is still
    // refused by ReadPhoto.
    return ReadPhoto(file.read(MaxPhotoFileBytes + 1));
}

QByteArray BitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace tallora::hr
