/*
 * Implements a memo box, a status bar, a bar of stacked bands and an indexed picture list,
 * together with the functions that turn picture bytes into icons. Design values arrive through
 * setDesignProperty(), which handles events, bands and picture lists itself and hands other names
 * to the base class. Bands and pictures are gathered in a local list that replaces the member only
 * once it is complete. The cool bar stores control names and looks the controls up at layout time,
 * first from Loaded(). SVG data is rendered per size and scale, while other formats are decoded as
 * they are, and both are charged to the picture budget beforehand.
 */
#include "ComCtrls.h"

#include "Application.h"
#include "DesignLimits.h"

#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTextDocument>

#include <algorithm>

namespace quilmo::platform {

TMemo::TMemo(TComponent* owner)
    : TControl(owner, new MemoEditor), m_editor(static_cast<MemoEditor*>(widget()))
{
    // The signal is passed on whatever caused it, so any change the editor reports raises
    // OnChange.
    connect(m_editor, &MemoEditor::textChanged, this, [this] { m_onChange.invoke(this); });
}

QString TMemo::text() const
{
    return m_editor->text();
}

void TMemo::setLines(const QStringList& lines)
{
    // lines() splits at the same character, so "a" and "b" become "a\nb" and come back as two
    // lines. An empty list comes back as one empty line.
    m_editor->setPlainText(lines.join(u'\n'));
}

TMemo::TScrollStyle TMemo::scrollBars() const
{
    // The style is read back from the editor's policies rather than stored. A policy other than
    // always on, such as as-needed, counts as no bar.
    const bool horizontal = m_editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool vertical = m_editor->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    return horizontal ? (vertical ? TScrollStyle::ssBoth : TScrollStyle::ssHorizontal)
                      : (vertical ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
}

void TMemo::setScrollBars(TScrollStyle bars)
{
    const bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
    const bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
    m_editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
}

bool TMemo::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    return EventBinding::bindEvent(m_onChange, "OnChange", property, context) ||
           TControl::setDesignProperty(property, context);
}

TStatusBar::TStatusBar(TComponent* owner)
    : TControl(owner, new QStatusBar), m_bar(static_cast<QStatusBar*>(widget()))
{
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("simpleText"));
    // Hints and messages are shown literally; with automatic detection, text such as "<b>" could
    // be taken as markup.
    m_label->setTextFormat(Qt::PlainText);
    // The bar takes ownership of the label, and the stretch of 1 gives it the free width.
    m_bar->addWidget(m_label, 1);
    m_bar->setSizeGripEnabled(true);
}

QString TStatusBar::SimpleText() const
{
    return m_label->text();
}

void TStatusBar::setSimpleText(const QString& text)
{
    m_label->setText(text);
    // Shown at once, even while a long task keeps the event loop waiting.
    m_label->repaint();
}

bool TStatusBar::sizeGrip() const
{
    return m_bar->isSizeGripEnabled();
}

void TStatusBar::setSizeGrip(bool sizeGrip)
{
    m_bar->setSizeGripEnabled(sizeGrip);
}

void TStatusBar::setAutoHint(bool autoHint)
{
    m_autoHint = autoHint;
    // Dropped first, so that switching AutoHint on twice does not leave an older connection that
    // can no longer be reached. On a connection that was never made this does nothing.
    disconnect(m_hintConnection);
    // Without an Application object no connection is made, and it is not tried again until the
    // next call, so the object has to exist first.
    if (autoHint && Application != nullptr)
        m_hintConnection = connect(Application, &TApplication::hintChanged, this, &TStatusBar::setSimpleText);
}

TCoolBar::TCoolBar(TComponent* owner) : TWinControl(owner, new QWidget) {}

bool TCoolBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    const QString& name = property.name;
    const DesignValue& value = property.value;
    if (isNamed(name, "Bands")) {
        if (value.kind != DesignValue::Kind::Collection)
            throwInvalidPropertyValue();
        // An empty collection in a design leaves the bands there are.
        if (value.items.isEmpty())
            return true;
        // Filled separately so that a value rejected halfway leaves the present bands untouched.
        QList<Band> bands;
        for (const DesignItem& item : value.items) {
            Band band;
            for (const DesignProperty& p : item.properties) {
                if (isNamed(p.name, "Control"))
                    band.control = identifierValue(p.value);
                else if (isNamed(p.name, "MinWidth"))
                    band.minWidth = static_cast<int>(integerValue(p.value));
                else if (isNamed(p.name, "MinHeight"))
                    band.minHeight = static_cast<int>(integerValue(p.value));
                else if (isNamed(p.name, "Width"))
                    band.width = static_cast<int>(integerValue(p.value));
                else if (!isNamed(p.name, "ImageIndex") && !isNamed(p.name, "Text") &&
                         !isNamed(p.name, "Break"))
                    throwInvalidPropertyValue();
            }
            bands.append(band);
        }
        m_bands = bands;
    } else {
        return TWinControl::setDesignProperty(property, context);
    }
    return true;
}

void TCoolBar::Loaded()
{
    // The base class finishes loading before the layout reads the controls' bounds.
    TWinControl::Loaded();
    alignControls();
}

void TCoolBar::alignControls()
{
    const int width = clientWidget()->width();
    int top = 2;
    for (const Band& band : m_bands) {
        // Looked up by name at each layout, so a design may list its bands before the controls
        // they name exist.
        auto* control =
            qobject_cast<TControl*>(owner() != nullptr ? owner()->findComponent(band.control) : nullptr);
        // A band whose control is not found takes no room; the next one moves up.
        if (control == nullptr)
            continue;
        const int height = qMax(control->bounds().height(), band.minHeight);
        // Two pixels stay free on each side. In a bar 300 wide, a control 25 high with a minimum
        // height of 22 gets 296 by 25 at (2, 2), and the next band starts at 29. A minimum width
        // above 296 wins and runs past the right edge.
        control->widget()->setGeometry(2, top, qMax(band.minWidth, width - 4), height);
        top += height + 2;
    }
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

namespace {

bool isSvg(const QByteArray& data)
{
    // Searching the whole data also finds the tag after an XML declaration or a comment. The test
    // is case-sensitive.
    return data.trimmed().startsWith("<svg") || data.contains("<svg");
}

// One picture per size and scale, each with its device pixel ratio.
QIcon renderSvgIcon(const QByteArray& data, const QList<QSize>& sizes, const QList<int>& scales)
{
    QIcon icon;
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return icon;
    for (const QSize size : sizes) {
        for (const int scale : scales) {
            // The pixels are charged before the pixmap is allocated: 16x16 at scale 2 counts as
            // 32x32.
            PictureBudget::charge(size * scale);
            QPixmap pixmap(size * scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            // The painter has to let go of the pixmap before it is changed and copied into the
            // icon.
            painter.end();
            // Set after drawing, so that render() fills the real pixels; 32x32 at ratio 2 then
            // counts as a 16x16 picture.
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

QIcon pictureIcon(const QByteArray& data)
{
    QIcon icon;
    PictureBudget::chargePicture(data);
    QPixmap pixmap;
    // Unreadable data leaves the icon empty instead of raising an error.
    if (pixmap.loadFromData(data))
        icon.addPixmap(pixmap);
    return icon;
}

} // namespace

QIcon iconFromData(const QByteArray& data, QSize size)
{
    return isSvg(data) ? renderSvgIcon(data, {size}, {1, 2}) : pictureIcon(data);
}

QIcon iconFromData(const QByteArray& data, const QList<QSize>& sizes)
{
    // Each size is rendered once at scale 1. For formats other than SVG the sizes have no effect.
    return isSvg(data) ? renderSvgIcon(data, sizes, {1}) : pictureIcon(data);
}

void TImageList::setDesignWidth(qint64 width)
{
    // Clamped while still 64 bits wide: 4294967312 cast first would turn into 16, but here it
    // becomes the upper limit. Negative widths become 0. Only the size is stored, so it has to be
    // set before the pictures are read to apply to them.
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
            // Each entry is wrapped as a string value so that pictureData() can resolve it like a
            // single picture property.
            DesignValue picture;
            picture.kind = DesignValue::Kind::String;
            picture.text = entries[i];
            // Starts from the icon already at this position, or from an empty one past the end, so
            // read() can see what was there before.
            PictureIcon icon = m_icons.value(i);
            icon.read(pictureData(picture, context), m_size);
            icons.append(icon);
        }
        // The list takes the length of the entries: three icons read again with two entries leave
        // two.
        m_icons = icons;
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

} // namespace quilmo::platform
