// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageList.h"

#include "DesignLimits.h"
#include "DesignValues.h"

#include <algorithm>

namespace quilmo::platform {

// Keeps a list of icons built from the design's picture strings. Width and Height are clamped and
// stored without touching icons already read; the size is handed over when the strings are read,
// so it has to be set first.
TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

void TImageList::setDesignWidth(qint64 width)
{
    m_size.setWidth(static_cast<int>(std::clamp<qint64>(width, 0, kMaxListPictureExtent)));
}

void TImageList::setDesignHeight(qint64 height)
{
    m_size.setHeight(static_cast<int>(std::clamp<qint64>(height, 0, kMaxListPictureExtent)));
}

bool TImageList::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "Pictures.Strings")) {
        const QStringList entries = stringListValue(property.value);
        QList<PictureIcon> icons;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            DesignValue picture;
            picture.kind = DesignValue::Kind::String;
            picture.text = entries[i];
            // Starts from the icon already at this index, or a default one past the old end.
            // m_icons is replaced only after the last entry is read.
            PictureIcon icon = m_icons.value(i);
            icon.read(pictureData(picture, context), m_size);
            icons.append(icon);
        }
        m_icons = icons;
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

} // namespace quilmo::platform
