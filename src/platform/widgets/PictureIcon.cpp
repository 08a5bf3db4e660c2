// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureIcon.h"

#include "DesignLimits.h"
#include "PictureSet.h"

#include <QPainter>
#include <QPixmap>
#ifdef QUILMO_HAVE_SVG
#include <QSvgRenderer>
#endif

namespace quilmo::platform {

namespace {

bool isSvg(const QByteArray& data)
{
    return data.trimmed().startsWith("<svg") || data.contains("<svg");
}

// One picture per size and scale, each with its device pixel ratio.
QIcon renderSvgIcon(const QByteArray& data, const QList<QSize>& sizes, const QList<int>& scales)
{
    QIcon icon;
#ifndef QUILMO_HAVE_SVG
    // Built without Qt Svg, the modules carry picture sets in place of SVG.
    Q_UNUSED(data);
    Q_UNUSED(sizes);
    Q_UNUSED(scales);
    return icon;
#else
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return icon;
    for (const QSize size : sizes) {
        for (const int scale : scales) {
            PictureBudget::charge(size * scale);
            QPixmap pixmap(size * scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            painter.end();
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap);
        }
    }
    return icon;
#endif
}

// A picture set's pictures, those wider than size as its higher scales
// (each drawn at a ratio of its width to the size's); with no size, each at
// its own size.
QIcon pictureSetIcon(const QList<QImage>& pictures, QSize size)
{
    QIcon icon;
    for (const QImage& picture : pictures) {
        QPixmap pixmap = QPixmap::fromImage(picture);
        if (size.width() > 0 && picture.width() >= size.width())
            pixmap.setDevicePixelRatio(qreal(picture.width()) / size.width());
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon pictureIcon(const QByteArray& data)
{
    QIcon icon;
    PictureBudget::chargePicture(data);
    QPixmap pixmap;
    if (pixmap.loadFromData(data))
        icon.addPixmap(pixmap);
    return icon;
}

} // namespace

QIcon iconFromData(const QByteArray& data, QSize size)
{
    if (const QList<QImage> pictures = picturesOfSet(data); !pictures.isEmpty())
        return pictureSetIcon(pictures, size);
    return isSvg(data) ? renderSvgIcon(data, {size}, {1, 2}) : pictureIcon(data);
}

QIcon iconFromData(const QByteArray& data, const QList<QSize>& sizes)
{
    if (const QList<QImage> pictures = picturesOfSet(data); !pictures.isEmpty())
        return pictureSetIcon(pictures, QSize());
    return isSvg(data) ? renderSvgIcon(data, sizes, {1}) : pictureIcon(data);
}

const QIcon& PictureIcon::read(const QByteArray& data, QSize size)
{
    if (!isBuiltFrom(data, {size}, true))
        keep(iconFromData(data, size), data, {size}, true);
    return m_icon;
}

const QIcon& PictureIcon::read(const QByteArray& data, const QList<QSize>& sizes)
{
    if (!isBuiltFrom(data, sizes, false))
        keep(iconFromData(data, sizes), data, sizes, false);
    return m_icon;
}

bool PictureIcon::isBuiltFrom(const QByteArray& data, const QList<QSize>& sizes, bool singleSize) const
{
    return !m_data.isNull() && m_singleSize == singleSize && m_sizes == sizes && m_data == data;
}

void PictureIcon::keep(QIcon icon, const QByteArray& data, const QList<QSize>& sizes, bool singleSize)
{
    m_icon = std::move(icon);
    m_data = data;
    m_sizes = sizes;
    m_singleSize = singleSize;
}

} // namespace quilmo::platform
