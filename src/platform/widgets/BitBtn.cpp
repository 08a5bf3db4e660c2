// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitBtn.h"

#include "DesignLimits.h"
#include "DesignValues.h"
#include "Image.h"
#include "PlatformTexts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>

namespace quilmo::platform {

namespace {

// Offers the result to the windows the control stands in, then to its
// owner (a button read from a window's design is owned by the window).
void offerModalResult(TControl* control, TModalResult result)
{
    // The search starts at the parent, so the control itself is never asked. The first window
    // whose takeModalResult() returns true ends it, and windows further out and the owner are then
    // left alone.
    for (TControl* c = control->parentControl(); c != nullptr; c = c->parentControl()) {
        if (auto* window = qobject_cast<TWinControl*>(c);
            window != nullptr && window->takeModalResult(result))
            return;
    }
    // Reached only when no parent took the result. The cast gives null for a missing owner or one
    // that is not a TWinControl, and the result is then dropped.
    if (auto* owner = qobject_cast<TWinControl*>(control->owner()))
        owner->takeModalResult(result);
}

} // namespace

namespace {

// The standard glyphs: the normal image and a greyed one side by side.
QImage kindGlyph(TBitBtnKind kind)
{
    // Two cells of 16 by 16 pixels. setKind() sets the image count to 2 along with this picture,
    // so updateIcon() cuts it at 32 / 2 = 16.
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn over it.
    image.fill(Qt::transparent);
    const bool approve = kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes;
    QPainterPath mark;
    if (approve) {
        mark.moveTo(3, 8.5);
        mark.lineTo(6.5, 12);
        mark.lineTo(13, 4);
    } else {
        mark.moveTo(4, 4);
        mark.lineTo(12, 12);
        // A second moveTo() starts a separate stroke; without it a line would join the two arms of
        // the cross.
        mark.moveTo(12, 4);
        mark.lineTo(4, 12);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = approve ? QColor(0, 128, 0) : QColor(192, 0, 0);
    painter.strokePath(mark, QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // White goes down first, one pixel right and below the grey drawn next, so a light edge stays
    // visible. The tick's start (3, 8.5) lands at (20, 9.5) in white and at (19, 8.5) in grey.
    painter.strokePath(mark.translated(17, 1),
                       QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(mark.translated(16, 0),
                       QPen(Qt::gray, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

} // namespace

// The size a button has before its design sets one: the class library's.
constexpr QSize kDefaultButtonSize(75, 25);

TBitBtn::TBitBtn(TComponent* owner) : TControl(owner, new QPushButton)
{
    setBounds(QRect(QPoint(0, 0), kDefaultButtonSize));
    // Lets eventFilter() see key presses before the button handles them.
    button()->installEventFilter(this);
    connect(button(), &QPushButton::clicked, this, &TBitBtn::clicked);
}

QPushButton* TBitBtn::button() const
{
    // The cast relies on the constructor having handed a QPushButton to TControl.
    return static_cast<QPushButton*>(widget());
}

QString TBitBtn::Caption() const
{
    return button()->text();
}

void TBitBtn::setCaption(const QString& caption)
{
    button()->setText(caption);
}

void TBitBtn::setKind(TBitBtnKind kind)
{
    // Setting the same kind again must change nothing, or it would undo a glyph, modal result or
    // Default set after the kind.
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Custom only records the kind: the caption, glyph, modal result, Default and Cancel of an
    // earlier kind stay.
    if (kind == TBitBtnKind::bkCustom)
        return;
    // Both flags are written for each standard kind, so a change from bkOK to bkCancel takes
    // Default away as well as adding Cancel.
    setDefault(kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes);
    setCancel(kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo);
    if (Caption().isEmpty()) {
        switch (kind) {
        case TBitBtnKind::bkOK:
            setCaption(platformText(kTextOk));
            break;
        case TBitBtnKind::bkCancel:
            setCaption(platformText(kTextCancel));
            break;
        case TBitBtnKind::bkYes:
            setCaption(platformText(kTextYes));
            break;
        default:
            setCaption(platformText(kTextNo));
            break;
        }
    }
    switch (kind) {
    case TBitBtnKind::bkOK:
        m_modalResult = TModalResult::mrOk;
        break;
    case TBitBtnKind::bkCancel:
        m_modalResult = TModalResult::mrCancel;
        break;
    case TBitBtnKind::bkYes:
        m_modalResult = TModalResult::mrYes;
        break;
    // Kinds without a case of their own end up here, as in the caption switch above, so a kind
    // added to the enum needs a case in both.
    default:
        m_modalResult = TModalResult::mrNo;
        break;
    }
    m_glyph = kindGlyph(kind);
    // Set together with the glyph, before the single updateIcon() call, so that no icon is built
    // from a new picture and an old count.
    m_numGlyphs = 2;
    updateIcon();
}

void TBitBtn::setDefault(bool isDefault)
{
    m_default = isDefault;
    button()->setProperty("quilmoDefault", isDefault);
    button()->setDefault(isDefault);
}

void TBitBtn::setCancel(bool cancel)
{
    m_cancel = cancel;
    // A second shortcut for Esc in the same window would make the key ambiguous, and Qt then
    // activates neither, so an existing one is kept. The button is its parent and deletes it in
    // the end.
    if (cancel && m_cancelShortcut == nullptr) {
        m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), button(), [this] {
            if (button()->isVisible() && button()->isEnabled())
                Click();
        });
    } else if (!cancel) {
        // Deleting null does nothing, so clearing Cancel twice is harmless. The pointer must be
        // reset, or the next setCancel(true) would take the shortcut as still there.
        delete m_cancelShortcut;
        m_cancelShortcut = nullptr;
    }
}

void TBitBtn::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    // A picture of square images side by side tells how many it holds.
    const int count =
        glyph.height() > 0 && glyph.width() % glyph.height() == 0 ? glyph.width() / glyph.height() : 1;
    // A 64x16 picture counts as 4 images and 32x16 as 2; 80x16 would be 5 and 40x16 does not
    // divide evenly, so both count as 1. This replaces an earlier NumGlyphs, so a count that
    // differs has to be set after the glyph.
    m_numGlyphs = count >= 1 && count <= 4 ? count : 1;
    updateIcon();
}

void TBitBtn::setNumGlyphs(int count)
{
    // updateIcon() divides by this count, so zero must not get through.
    m_numGlyphs = checkedRange(count, 1, 4);
    updateIcon();
}

void TBitBtn::updateIcon()
{
    if (m_glyph.isNull()) {
        button()->setIcon(QIcon());
        // Forgetting the source picture makes the same glyph build its icon again when it is set
        // after a null one.
        m_iconGlyph = QImage();
        return;
    }
    // The count is compared too, since one picture cut differently gives another icon.
    // m_iconNumGlyphs starts at 0, which no valid count equals, so the first glyph is always
    // built.
    if (m_numGlyphs == m_iconNumGlyphs && m_glyph == m_iconGlyph)
        return;
    const QImage glyph = withBottomLeftTransparency(m_glyph);
    // A picture narrower than its count would give a width of zero: 3 pixels / 4 images = 0,
    // raised to 1.
    const int width = qMax(1, glyph.width() / m_numGlyphs);
    const QSize size(width, glyph.height());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(glyph.copy(QRect(QPoint(0, 0), size))), QIcon::Normal);
    // With one image Qt derives the disabled look from the normal one. Third and fourth images are
    // counted for the width but not shown.
    if (m_numGlyphs >= 2)
        icon.addPixmap(QPixmap::fromImage(glyph.copy(QRect(QPoint(width, 0), size))), QIcon::Disabled);
    button()->setIcon(icon);
    button()->setIconSize(size);
    // The unprocessed glyph is remembered, not the copy with transparency, because the comparison
    // above is made against m_glyph.
    m_iconGlyph = m_glyph;
    m_iconNumGlyphs = m_numGlyphs;
}

void TBitBtn::Click()
{
    // Goes through Qt's click(), which does nothing on a disabled button and otherwise ends in
    // clicked() like a mouse click.
    button()->click();
}

void TBitBtn::clicked()
{
    // The result first, as the window reads it once the handler has run.
    if (m_modalResult != TModalResult::mrNone) {
        offerModalResult(this, m_modalResult);
    }
    m_onClick.invoke(this);
}

bool TBitBtn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::KeyPress && m_onKeyPress.isBound()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Keys without text, such as arrows and function keys, and Alt combinations skip the
        // handler. Tab does carry text, so it has to be excluded by its key code.
        if (!navigation && !key->text().isEmpty() && !(key->modifiers() & Qt::AltModifier)) {
            // The handler gets the address of a local copy of the first character. Only clearing
            // it has an effect; putting another character there does not change what the button
            // receives.
            QChar typed = key->text().front();
            m_onKeyPress.invoke(this, &typed);
            // A handler that clears the key keeps it from the button.
            if (typed.isNull())
                return true;
        }
    }
    return TControl::eventFilter(watched, event);
}

bool TBitBtn::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "Glyph")) {
        const QByteArray picture = pictureData(property.value, context);
        // Charged before decoding, since the decoded image can take far more memory than its
        // bytes.
        PictureBudget::chargePicture(picture);
        const QImage glyph = QImage::fromData(picture);
        // Bytes that Qt cannot decode, empty ones included, give a null image and are rejected
        // before setGlyph() runs.
        if (glyph.isNull())
            throwInvalidPropertyValue();
        setGlyph(glyph);
        return true;
    }
    // The first call that returns true ends the chain. The signature given for OnKeyPress has to
    // match the arguments eventFilter() passes to invoke().
    return EventBinding::bindEvent(m_onClick, "OnClick", property, context) ||
           EventBinding::bindEvent(m_onKeyPress, "OnKeyPress", property, context, "QObject*,QChar*") ||
           TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
