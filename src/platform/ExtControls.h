#pragma once

#include "Control.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

class QTimer;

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

    QImage m_picture;
    QByteArray m_format;
    std::optional<QRgb> m_transparentColour;
    bool m_transparent = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_autoSize = false;
    bool m_proportional = false;
    bool m_incrementalDisplay = false;
};

// A one-pixel 3D line or frame in the button shadow and highlight colours:
// lowered draws shadow above or left of highlight, raised the reverse.
class TBevel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TBevelShape Shape READ shape WRITE setShape)
    Q_PROPERTY(TBevelStyle Style READ style WRITE setStyle)

public:
    enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
    Q_ENUM(TBevelShape)
    enum class TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    explicit TBevel(TComponent* owner);

    TBevelShape shape() const { return m_shape; }
    TBevelStyle style() const { return m_style; }
    void setShape(TBevelShape shape);
    void setStyle(TBevelStyle style);

private:
    TBevelShape m_shape = TBevelShape::bsBox;
    TBevelStyle m_style = TBevelStyle::bsLowered;
};

using TBevelShape = TBevel::TBevelShape;
using TBevelStyle = TBevel::TBevelStyle;

// A timer component: ticks every Interval milliseconds while Enabled and
// someone listens (the design's OnTimer or a hook set in code). Interval 0
// never ticks. Setting Enabled or Interval restarts the count.
class TTimer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int Interval READ interval WRITE setDesignInterval)

public:
    explicit TTimer(TComponent* owner);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    // A design's interval may not be negative.
    void setDesignInterval(int milliseconds);
    // For a control that owns its timer: called on each tick, before OnTimer.
    void setOnTimer(std::function<void()> handler);
    bool isRunning() const;

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    void restart();
    void tick();

    QTimer* m_timer;
    bool m_enabled = true;
    int m_interval = 1000;
    std::function<void()> m_hook;
    EventBinding m_onTimer;
};

} // namespace quilmo::platform
