// SPDX-License-Identifier: GPL-3.0-or-later
#include "Image.h"

#include "DesignLimits.h"
#include "PictureSet.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>

namespace quilmo::platform {

namespace {

// The colour a GIF's transparent index stands for, which Qt's reader drops.
std::optional<QRgb> gifTransparentColour(const QByteArray& data)
{
    // Past the end it gives -1, which matches no marker byte, so truncated data ends the scans
    // below instead of being read out of bounds.
    auto byte = [&](qsizetype i) {
        return i < data.size() ? static_cast<int>(static_cast<quint8>(data[i])) : -1;
    };
    // Bytes in a colour table of three-byte entries: low bits 7 give 3 << 8 = 768, room for 256
    // colours.
    auto tableSize = [](int packed) { return 3 << ((packed & 7) + 1); };
    if (!data.startsWith("GIF") || data.size() < 13)
        return std::nullopt;
    qsizetype pos = 13;
    QByteArray table;
    if (byte(10) & 0x80) {
        table = data.mid(pos, tableSize(byte(10)));
        pos += tableSize(byte(10));
    }
    int transparent = -1;
    while (byte(pos) == 0x21) {
        // A graphic control extension: bit 0 of its flags says that a transparent index is given,
        // and the index follows the two delay bytes.
        const bool control = byte(pos + 1) == 0xF9 && byte(pos + 2) >= 4;
        if (control && (byte(pos + 3) & 1))
            transparent = byte(pos + 6);
        pos += 2;
        // Sub-blocks carry their own length, up to a zero one. All are skipped, so extensions of
        // other kinds do not stop the search.
        for (int length = byte(pos); length != 0; length = byte(pos)) {
            if (length < 0)
                return std::nullopt;
            pos += 1 + length;
        }
        ++pos;
    }
    if (byte(pos) != 0x2C || transparent < 0)
        return std::nullopt;
    // The first image's own table replaces the global one. Past the end byte() gives -1, whose
    // bits are all set, so a cut-off descriptor lands here with an empty table and fails the size
    // check.
    if (byte(pos + 9) & 0x80)
        table = data.mid(pos + 10, tableSize(byte(pos + 9)));
    // Index 255 needs all 768 bytes; an index outside the table has no colour.
    if ((transparent + 1) * 3 > table.size())
        return std::nullopt;
    const auto component = [&](int i) {
        return static_cast<int>(static_cast<quint8>(table[transparent * 3 + i]));
    };
    return qRgb(component(0), component(1), component(2));
}

// Pixels of no alpha at all take the colour.
QImage filled(const QImage& picture, QRgb colour)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                line[x] = colour;
        }
    }
    return image;
}

} // namespace

QImage withBottomLeftTransparency(const QImage& picture)
{
    if (picture.isNull() || picture.hasAlphaChannel())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Read after the conversion, so it compares in the same format, and before the loop clears
    // pixels. Every pixel of this colour goes, inside the picture too, not just the area touching
    // the corner.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel)
{
    setBounds(QRect(0, 0, 105, 105));
    static_cast<QLabel*>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    static_cast<QLabel*>(widget())->setTextFormat(Qt::PlainText);
}

void TImage::setPicture(const QByteArray& data)
{
    if (QList<QImage> pictures = picturesOfSet(data); !pictures.isEmpty()) {
        m_picture = pictures.first();
        m_scales = std::move(pictures);
        m_format = "png";
        m_transparentColour = std::nullopt;
        updatePixmap();
        return;
    }
    m_scales.clear();
    PictureBudget::chargePicture(data);
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    const QImage picture = reader.read();
    if (picture.isNull())
        throwInvalidPropertyValue();
    m_picture = picture;
    m_format = format;
    m_transparentColour = format == "gif" ? gifTransparentColour(data) : std::nullopt;
    updatePixmap();
}

// Takes the first picture wide enough, so m_scales has to run from small to large. With widths 16,
// 32 and 48 at a ratio of 1.5, 24 is needed: 32 is taken and given ratio 32 / 16 = 2, so it still
// draws 16 wide. When none is wide enough, the last one serves.
QImage TImage::scaledPicture() const
{
    const qreal ratio = widget()->devicePixelRatioF();
    for (const QImage& picture : m_scales) {
        if (picture.width() >= m_picture.width() * ratio || &picture == &m_scales.last()) {
            QImage scaled = picture;
            scaled.setDevicePixelRatio(qreal(picture.width()) / qMax(1, m_picture.width()));
            return scaled;
        }
    }
    return m_picture;
}

// Rebuilds the pixmap from the stored picture, which it leaves unaltered, so switching a property
// back restores the earlier look.
void TImage::updatePixmap()
{
    auto* label = static_cast<QLabel*>(widget());
    QImage image = m_scales.isEmpty() ? m_picture : scaledPicture();
    if (!image.isNull() && m_format != "ico") {
        if (!m_transparent && m_transparentColour)
            image = filled(image, *m_transparentColour);
        else if (m_transparent)
            image = withBottomLeftTransparency(image);
    }
    label->setPixmap(QPixmap::fromImage(image));
    label->setScaledContents(m_stretch);
    label->setAlignment(m_center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    // The size comes from m_picture, not from image, which may hold more pixels for the same drawn
    // size.
    if (m_autoSize && !image.isNull() && m_picture.size() != bounds().size())
        setBounds(QRect(bounds().topLeft(), m_picture.size()));
}

void TImage::setTransparent(bool transparent)
{
    m_transparent = transparent;
    updatePixmap();
}

void TImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    updatePixmap();
}

void TImage::setCenter(bool center)
{
    m_center = center;
    updatePixmap();
}

void TImage::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    updatePixmap();
}

bool TImage::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "Picture")) {
        setPicture(pictureData(property.value, context));
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
