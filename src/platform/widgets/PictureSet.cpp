// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSet.h"

#include "DesignLimits.h"

#include <QtEndian>

namespace quilmo::platform {

namespace {

constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The length of the PNG picture at offset: its signature and its chunks up
// to IEND; 0 when none ends whole there.
qsizetype pngLength(QByteArrayView data, qsizetype offset)
{
    if (!data.sliced(offset).startsWith(kPngSignature))
        return 0;
    qsizetype at = offset + kPngSignature.size();
    // Each chunk: its length, its type, its data, its CRC.
    while (data.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(data.data() + at);
        if (length > quint32(data.size() - at - 12))
            return 0;
        const QByteArrayView type = data.sliced(at + 4, 4);
        at += 12 + qsizetype(length);
        if (type == "IEND")
            return at - offset;
    }
    return 0;
}

} // namespace

QList<QImage> picturesOfSet(const QByteArray& data)
{
    QList<qsizetype> starts;
    qsizetype at = 0;
    while (at < data.size()) {
        const qsizetype length = pngLength(data, at);
        if (length == 0)
            return {};
        starts.append(at);
        at += length;
    }
    if (starts.size() < 2)
        return {};
    QList<QImage> images;
    starts.append(data.size());
    for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
        const QByteArray picture = data.sliced(starts[i], starts[i + 1] - starts[i]);
        PictureBudget::chargePicture(picture);
        QImage image;
        if (!image.loadFromData(picture, "PNG"))
            return {};
        images.append(image);
    }
    return images;
}

} // namespace quilmo::platform
