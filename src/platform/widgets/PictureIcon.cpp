#include "PictureIcon.h"

#include "ComCtrls.h"

namespace quilmo::platform {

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
