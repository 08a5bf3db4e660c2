/*
 * Implements a picture control, a bevel line or frame, and a timer component. The setters store a
 * value and then refresh what depends on it: the picture control rebuilds its pixmap from the
 * decoded image, the bevel schedules a repaint, and the timer is stopped and, if it may run,
 * started again. The design's Picture and OnTimer are handled here; other design properties go to
 * the base class.
 */
#include "ExtControls.h"

#include "Application.h"
#include "DesignLimits.h"
#include "DesignProperties.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <limits>

namespace quilmo::platform {

namespace {

// The colour a GIF's transparent index stands for, which Qt's reader drops.
std::optional<QRgb> gifTransparentColour(const QByteArray& data)
{
    // Past the end this gives -1, which equals no byte value, so data cut off among its blocks
    // fails the checks below.
    auto byte = [&](qsizetype i) {
        return i < data.size() ? static_cast<int>(static_cast<quint8>(data[i])) : -1;
    };
    // Bytes in a colour table: three per colour, with the number of colours doubling for each step
    // of the low three bits, so 0 gives 6 bytes and 7 gives 768.
    auto tableSize = [](int packed) { return 3 << ((packed & 7) + 1); };
    if (!data.startsWith("GIF") || data.size() < 13)
        return std::nullopt;
    // The signature and screen descriptor take 13 bytes; the global colour table follows when the
    // top bit of byte 10 is set.
    qsizetype pos = 13;
    QByteArray table;
    if (byte(10) & 0x80) {
        table = data.mid(pos, tableSize(byte(10)));
        pos += tableSize(byte(10));
    }
    int transparent = -1;
    while (byte(pos) == 0x21) {
        // A graphic control extension: bit 0 of its flags says that the index at pos + 6 is
        // transparent.
        const bool control = byte(pos + 1) == 0xF9 && byte(pos + 2) >= 4;
        if (control && (byte(pos + 3) & 1))
            transparent = byte(pos + 6);
        pos += 2;
        // Steps over the length-prefixed sub-blocks up to the zero length that ends them; a
        // negative length means the data ran out.
        for (int length = byte(pos); length != 0; length = byte(pos)) {
            if (length < 0)
                return std::nullopt;
            pos += 1 + length;
        }
        ++pos;
    }
    if (byte(pos) != 0x2C || transparent < 0)
        return std::nullopt;
    // The first image's own colour table, if it has one, replaces the global one.
    if (byte(pos + 9) & 0x80)
        table = data.mid(pos + 10, tableSize(byte(pos + 9)));
    // Index 5 needs 18 bytes of table; a missing table has none and fails here too.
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

// Draws the bevel from the shape and style its TBevel holds at the time of painting, so it keeps
// no copy of either.
class BevelWidget : public QWidget
{
public:
    // The TBevel passes itself while still under construction, so the pointer may only be stored
    // here.
    explicit BevelWidget(const TBevel* bevel) : m_bevel(bevel) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TBevel* m_bevel;
};

// Pixel-exact segments: the end point itself is not drawn, as with a pen
// moved to (x1, y1) and drawn to (x2, y2).
void line(QPainter& painter, const QColor& colour, int x1, int y1, int x2, int y2)
{
    // Going left or up shifts the fill by one to keep the start and leave out the end: x from 5 to
    // 2 fills 3, 4 and 5. Slanted or zero-length segments draw nothing.
    if (y1 == y2 && x2 > x1)
        painter.fillRect(x1, y1, x2 - x1, 1, colour);
    else if (x1 == x2 && y2 > y1)
        painter.fillRect(x1, y1, 1, y2 - y1, colour);
    else if (y1 == y2 && x2 < x1)
        painter.fillRect(x2 + 1, y1, x1 - x2, 1, colour);
    else if (x1 == x2 && y2 < y1)
        painter.fillRect(x1, y2 + 1, 1, y1 - y2, colour);
}

// Top and left edges in the first colour, right and bottom in the second,
// inside the rectangle's exclusive right and bottom.
void bevelRect(QPainter& painter, const QColor& first, const QColor& second, int left, int top, int right,
               int bottom)
{
    // Each segment leaves its end point to the next, so the bottom-left corner gets the first
    // colour and the top-right the second. The right column and bottom row are themselves painted,
    // so callers pass at most w - 1 and h - 1.
    line(painter, first, left, bottom, left, top);
    line(painter, first, left, top, right, top);
    line(painter, second, right, top, right, bottom);
    line(painter, second, right, bottom, left, bottom);
}

void BevelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool lowered = m_bevel->style() == TBevelStyle::bsLowered;
    const QColor shadow = toQColor(clBtnShadow);
    const QColor highlight = toQColor(clBtnHighlight);
    const QColor first = lowered ? shadow : highlight;
    const QColor second = lowered ? highlight : shadow;
    const int w = width();
    const int h = height();
    switch (m_bevel->shape()) {
    case TBevelShape::bsBox:
        bevelRect(painter, first, second, 0, 0, w - 1, h - 1);
        break;
    case TBevelShape::bsFrame:
        // Two outlines one pixel apart; the first colour is drawn last and wins where they cross.
        bevelRect(painter, second, second, 1, 1, w - 1, h - 1);
        bevelRect(painter, first, first, 0, 0, w - 2, h - 2);
        break;
    case TBevelShape::bsTopLine:
        line(painter, first, 0, 0, w, 0);
        line(painter, second, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        line(painter, first, 0, h - 2, w, h - 2);
        line(painter, second, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(painter, first, 0, 0, 0, h);
        line(painter, second, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(painter, first, w - 2, 0, w - 2, h);
        line(painter, second, w - 1, 0, w - 1, h);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

} // namespace

QImage withBottomLeftTransparency(const QImage& picture)
{
    // A null picture has no bottom-left pixel to read, and one with alpha already says what is
    // transparent.
    if (picture.isNull() || picture.hasAlphaChannel())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Exact match: a pixel one shade off the key stays opaque.
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

// --- TImage -----------------------------------------------------------------

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel)
{
    setBounds(QRect(0, 0, 105, 105));
    static_cast<QLabel*>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    static_cast<QLabel*>(widget())->setTextFormat(Qt::PlainText);
}

void TImage::setPicture(const QByteArray& data)
{
    PictureBudget::chargePicture(data);
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    const QImage picture = reader.read();
    // Thrown before any member changes, so the old picture stays after a failure.
    if (picture.isNull())
        throwInvalidPropertyValue();
    m_picture = picture;
    m_format = format;
    m_transparentColour = format == "gif" ? gifTransparentColour(data) : std::nullopt;
    updatePixmap();
}

void TImage::updatePixmap()
{
    auto* label = static_cast<QLabel*>(widget());
    // Starts from the decoded picture each time, so switching Transparent back and forth loses
    // nothing.
    QImage image = m_picture;
    if (!image.isNull() && m_format != "ico") {
        if (!m_transparent && m_transparentColour)
            image = filled(image, *m_transparentColour);
        else if (m_transparent)
            image = withBottomLeftTransparency(image);
    }
    label->setPixmap(QPixmap::fromImage(image));
    label->setScaledContents(m_stretch);
    label->setAlignment(m_center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    // Applies under Stretch too and keeps the top-left corner: a 32 by 32 picture shrinks the
    // default 105 by 105 control to 32 by 32.
    if (m_autoSize && !image.isNull() && image.size() != bounds().size())
        setBounds(QRect(bounds().topLeft(), image.size()));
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

// Switching it off leaves the control at the size the picture gave it.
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

// --- TBevel -----------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TControl(owner, new BevelWidget(this))
{
    setBounds(QRect(0, 0, 50, 50));
}

void TBevel::setShape(TBevelShape shape)
{
    m_shape = shape;
    widget()->update();
}

void TBevel::setStyle(TBevelStyle style)
{
    m_style = style;
    widget()->update();
}

// --- TTimer -----------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TTimer::tick);
}

void TTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

// Takes a negative interval too, which restart() treats like 0: no ticks.
void TTimer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    restart();
}

// The Interval property writes through here, so its range check runs before setInterval() stores
// the value.
void TTimer::setDesignInterval(int milliseconds)
{
    setInterval(checkedRange(milliseconds, 0, std::numeric_limits<int>::max()));
}

void TTimer::setOnTimer(std::function<void()> handler)
{
    m_hook = std::move(handler);
    restart();
}

bool TTimer::isRunning() const
{
    return m_timer->isActive();
}

void TTimer::restart()
{
    // Stopping first makes the count begin anew and covers the cases where the timer must stay
    // off. With the defaults, binding OnTimer alone starts a tick every 1000 ms.
    m_timer->stop();
    if (m_enabled && m_interval > 0 && (m_hook || m_onTimer.isBound()))
        m_timer->start(m_interval);
}

void TTimer::tick()
{
    if (m_hook)
        guardedCall(m_hook);
    m_onTimer.invoke(this);
}

bool TTimer::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnTimer")) {
        m_onTimer = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        // The timer may have been idle for want of a listener until this binding.
        restart();
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

} // namespace quilmo::platform
