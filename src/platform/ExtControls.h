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

public:
    explicit TImage(TComponent* owner);

    QImage picture() const { return m_picture; }
    // A picture file's bytes; throws the invalid-value error when no image
    // reader takes them.
    void setPicture(const QByteArray& data);
    bool isTransparent() const { return m_transparent; }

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
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

// A one-pixel 3D line or frame in the button shadow and highlight colours:
// lowered draws shadow above or left of highlight, raised the reverse.
class TBevel : public TControl
{
    Q_OBJECT

public:
    explicit TBevel(TComponent* owner);

    TBevelShape shape() const { return m_shape; }
    TBevelStyle style() const { return m_style; }
    void setShape(TBevelShape shape);
    void setStyle(TBevelStyle style);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    TBevelShape m_shape = TBevelShape::bsBox;
    TBevelStyle m_style = TBevelStyle::bsLowered;
};

// A timer component: ticks every Interval milliseconds while Enabled and
// someone listens (the design's OnTimer or a hook set in code). Interval 0
// never ticks. Setting Enabled or Interval restarts the count.
class TTimer : public TComponent
{
    Q_OBJECT

public:
    explicit TTimer(TComponent* owner);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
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
