// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QSize>

namespace quilmo::platform {

// The icon of a picture a design names: a window's icon, an image list's
// picture. Every language switch reads each window's design again, and the
// designs name the same pictures: an unchanged picture keeps its icon. An
// icon built anew has a new cache key, so Qt's pixmap cache would keep all
// it drew from the old one (for a window icon, every size up to 256 pixels)
// beside the new one until the cache is full, at every switch.
class PictureIcon
{
public:
    // The icon iconFromData builds from the picture, built only
    // when the picture or its sizes differ from the last call's.
    const QIcon& read(const QByteArray& data, QSize size);
    const QIcon& read(const QByteArray& data, const QList<QSize>& sizes);

    const QIcon& icon() const { return m_icon; }

private:
    bool isBuiltFrom(const QByteArray& data, const QList<QSize>& sizes, bool singleSize) const;
    void keep(QIcon icon, const QByteArray& data, const QList<QSize>& sizes, bool singleSize);

    QIcon m_icon;
    QByteArray m_data;
    QList<QSize> m_sizes;
    // iconFromData draws a single size at every device pixel ratio, a list of
    // sizes at 1x: the same picture and size give different icons.
    bool m_singleSize = false;
};

// Builds an icon from picture bytes: SVG is rendered at 1x and 2x, a picture
// set (PictureSet.h) gives its pictures as the size's scales, other formats
// go through Qt's image readers.
QIcon iconFromData(const QByteArray& data, QSize size);
// The same with SVG rendered at each of the sizes, a picture set's pictures
// each at its own size.
QIcon iconFromData(const QByteArray& data, const QList<QSize>& sizes);

} // namespace quilmo::platform
