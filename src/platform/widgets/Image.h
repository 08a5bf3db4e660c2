// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace quilmo::platform {

// A picture without alpha with the colour of its bottom-left pixel made
// transparent, the way bitmaps are drawn transparently; other pictures as
// they are.
QImage withBottomLeftTransparency(const QImage& picture);

// A picture from the design's module (GIF, PNG, ICO, BMP). Transparent
// shows what is behind the picture's transparent pixels: those of its alpha,
// or of the bottom-left pixel's colour in a bitmap; off, a GIF is drawn with
// the colour its transparent index stands for. Icons always keep their own
// transparency. Stretch fills the control, Center centres the picture, else
// it sits in the top-left corner; AutoSize gives the control its size.
class TImage : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(bool Stretch READ isStretched WRITE setStretch)
    Q_PROPERTY(bool Center READ isCentered WRITE setCenter)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    // Stretch keeps no aspect ratio and pictures show whole at once.
    Q_PROPERTY(bool Proportional MEMBER m_proportional)
    Q_PROPERTY(bool IncrementalDisplay MEMBER m_incrementalDisplay)

public:
    explicit TImage(TComponent* owner);

    QImage picture() const { return m_picture; }
    // A picture file's bytes; throws the invalid-value error when no image
    // reader takes them.
    void setPicture(const QByteArray& data);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool isStretched() const { return m_stretch; }
    void setStretch(bool stretch);
    bool isCentered() const { return m_center; }
    void setCenter(bool center);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    void updatePixmap();

    // The picture for the widget's device pixel ratio: of a picture set, the
    // smallest that covers it, drawn at its ratio to the first.
    QImage scaledPicture() const;

    QImage m_picture;
    // A picture set's pictures (PictureSet.h), m_picture the first of them.
    QList<QImage> m_scales;
    QByteArray m_format;
    std::optional<QRgb> m_transparentColour;
    bool m_transparent = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_autoSize = false;
    bool m_proportional = false;
    bool m_incrementalDisplay = false;
};

} // namespace quilmo::platform
