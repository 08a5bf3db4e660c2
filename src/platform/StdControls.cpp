/*
 * Builds label, group box, combo box, glyph button, radio group and masked edit controls on Qt
 * widgets, and registers them by class name for designs. Code changes a control through its
 * setters, while a design goes through setDesignProperty, which also binds handler names to
 * events. Qt signals, event filters and two widget subclasses bring user input back to the
 * control, which then invokes the bound handler. The masked edit differs in that its text lives in
 * m_cells and the line edit only shows it: each accepted change alters the cells and then goes
 * through refresh.
 */
#include "StdControls.h"

#include "Application.h"
#include "DesignLimits.h"
#include "DesignProperties.h"
#include "Exception.h"
#include "ExtControls.h"
#include "PlatformTexts.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace quilmo::platform {

namespace {

// The search starts at the control itself and climbs the parents. When no form is among them, the
// owner is tried, so the result is null only if that isn't a form either.
TForm* parentForm(TControl* control)
{
    for (TControl* c = control; c != nullptr; c = c->parentControl()) {
        if (auto* form = qobject_cast<TForm*>(c))
            return form;
    }
    return qobject_cast<TForm*>(control->owner());
}

} // namespace

// --- TLabel -----------------------------------------------------------------

class LabelWidget : public QLabel
{
public:
    // The text is kept for size hints and accessibility; the label paints it.
    explicit LabelWidget(TLabel* label) : m_label(label) { setTextFormat(Qt::PlainText); }

protected:
    // QLabel's own painting is left out, or the text would be drawn twice. The focus frame comes
    // last, since paintLabel may fill the whole background.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_label->paintLabel(painter);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    // Only a label with a bound click takes these keys; QLabel gets all the others, and these too
    // on a plain label.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (m_label->isLink() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
            m_label->activate();
        else
            QLabel::keyPressEvent(event);
    }
    // The press isn't passed on to QLabel: handlePress remembers it, and handleRelease decides
    // from that whether there was a click.
    void mousePressEvent(QMouseEvent* event) override { m_label->handlePress(event); }
    // The second press of a double click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_label->handlePress(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_label->handleRelease(event); }
    void enterEvent(QEnterEvent*) override { m_label->mouseEntered(); }
    void leaveEvent(QEvent*) override { m_label->mouseLeft(); }

private:
    // Set while the TLabel is still being constructed, so the constructor may store the pointer
    // but not call through it.
    TLabel* m_label;
};

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget(this))
{
    setBounds(QRect(0, 0, 65, 17));
}

// Gives the caption as it reads on screen: a '&' is dropped and the character after it kept, so
// "S&ave && exit" gives "Save & exit". A '&' at the very end has nothing to mark and stays.
QString TLabel::displayText() const
{
    if (!m_showAccelChar)
        return m_caption;
    QString text;
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption[i] == u'&' && i + 1 < m_caption.size())
            ++i;
        text += m_caption[i];
    }
    return text;
}

// QLabel gets the text without marks, but painting uses m_caption. The explicit repaint matters
// when only the mark moves: "&Save" and "S&ave" give QLabel the same text and may need the same
// size.
void TLabel::setCaption(const QString& caption)
{
    m_caption = caption;
    static_cast<QLabel*>(widget())->setText(displayText());
    adjustBounds();
    widget()->update();
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    widget()->update();
}

// Holds the horizontal alignment only; paintLabel adds the vertical one from m_layout.
int TLabel::textFlags() const
{
    int flags = static_cast<int>(m_alignment) | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// Fits the bounds to the caption in the current font. It must be called after any change to
// caption, font, wrapping or accelerator marks, and does nothing while auto size is off.
void TLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // An empty caption still takes a line's height, as a space does.
    QString text = m_caption;
    // A lone '&' shows no character when marks are on, so it counts as empty too.
    if (text.isEmpty() || (m_showAccelChar && text == u"&"))
        text += u' ';
    const QRect current = bounds();
    // With word wrap the present width is the limit and the height follows from it; at least 1
    // keeps the rectangle valid for a label of no width. Without wrap a line may grow practically
    // without limit.
    const int room = m_wordWrap ? qMax(1, current.width()) : 0x7FFF;
    // Measured from the top left whatever the alignment, because only the size is wanted here; the
    // alignment comes back in the left edge below.
    const int flags = (textFlags() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft | Qt::AlignTop;
    const QRect needed = QFontMetrics(widget()->font()).boundingRect(QRect(0, 0, room, 0x7FFF), flags, text);
    // A right-aligned label keeps its right edge: at left 10 and width 65, a caption needing 40
    // moves the left edge to 10 + 65 - 40 = 35, and both end at 75.
    int left = current.left();
    if (m_alignment == Qt::AlignRight)
        left += current.width() - needed.width();
    // Bounds that already fit are left alone, which spares a needless resize.
    if (needed.size() != current.size() || left != current.left())
        setBounds(QRect(QPoint(left, current.top()), needed.size()));
}

void TLabel::setFont(const TFont& font)
{
    TControl::setFont(font);
    adjustBounds();
    widget()->update();
}

void TLabel::applyColor()
{
    TControl::applyColor();
    // The painting fills the background itself, and only when not transparent.
    widget()->setAutoFillBackground(false);
    widget()->update();
}

void TLabel::paintLabel(QPainter& painter)
{
    QWidget* label = widget();
    const QRect area = label->rect();
    if (!m_transparent)
        painter.fillRect(area, label->palette().color(QPalette::Window));
    painter.setFont(label->font());
    // m_caption is drawn with its '&' marks, which the flags turn into underlines when
    // m_showAccelChar is set.
    const int flags = textFlags() | static_cast<int>(m_layout);
    if (label->isEnabled()) {
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(area, flags, m_caption);
    } else {
        // A disabled label looks engraved: the light copy goes one pixel right and down, then the
        // dark one over it. In the other order the light text would cover the dark.
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawText(area.translated(1, 1), flags, m_caption);
        painter.setPen(toQColor(clBtnShadow));
        painter.drawText(area, flags, m_caption);
    }
}

// The focus policy doubles as the link flag that isLink reads, so anything else that gives the
// widget strong focus also makes the label answer Enter and Space.
void TLabel::makeLink()
{
    widget()->setFocusPolicy(Qt::StrongFocus);
}

bool TLabel::isLink() const
{
    return widget()->focusPolicy() == Qt::StrongFocus;
}

// The keyboard's way to the click handler; it passes by handlePress and handleRelease and leaves
// m_leftPressed alone.
void TLabel::activate()
{
    m_onClick.invoke(this);
}

// These four do nothing for a plain label. handlePress, handleRelease and the widget's enter and
// leave events call them.
void TLabel::mousePressed(QMouseEvent*) {}
void TLabel::mouseReleased(QMouseEvent*) {}
void TLabel::mouseEntered() {}
void TLabel::mouseLeft() {}

// Remembers a left press until its release, so that a release whose press began elsewhere is no
// click.
void TLabel::handlePress(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    mousePressed(event);
}

// A click needs the left button pressed on the label and released inside it; dragging out before
// the release cancels it. The flag is cleared before the handler runs, so events handled within it
// find no old press.
void TLabel::handleRelease(QMouseEvent* event)
{
    const bool click = event->button() == Qt::LeftButton && m_leftPressed &&
                       widget()->rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    // The click handler may delete the label. The guarded pointer is then null, and mouseReleased
    // is not called on a destroyed object.
    const QPointer<TLabel> alive(this);
    if (click)
        m_onClick.invoke(this);
    if (alive)
        mouseReleased(event);
}

namespace {

// A value's place in each table is its number in the matching enum: the setters index by it and
// the getters search it back. The order here must therefore follow the enum's.
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
constexpr Qt::Alignment kLayouts[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

} // namespace

// m_alignment must be one of the table's values; any other would give 3, one past the last.
TLabel::TAlignment TLabel::designAlignment() const
{
    return static_cast<TAlignment>(std::find(std::begin(kAlignments), std::end(kAlignments), m_alignment) -
                                   std::begin(kAlignments));
}

void TLabel::setDesignAlignment(TAlignment alignment)
{
    m_alignment = kAlignments[static_cast<int>(alignment)];
    adjustBounds();
    widget()->update();
}

TLabel::TTextLayout TLabel::layout() const
{
    return static_cast<TTextLayout>(std::find(std::begin(kLayouts), std::end(kLayouts), m_layout) -
                                    std::begin(kLayouts));
}

// A repaint is enough, as adjustBounds measures without m_layout and the size can't change.
void TLabel::setLayout(TTextLayout layout)
{
    m_layout = kLayouts[static_cast<int>(layout)];
    widget()->update();
}

void TLabel::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    adjustBounds();
    widget()->update();
}

// Goes through setCaption because the text QLabel holds depends on this flag as well as the size.
void TLabel::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    setCaption(m_caption);
}

// Binding a handler also makes the label a link, so it can take the focus and be activated by key.
// The type string describes the one argument that the invoke calls pass.
bool TLabel::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnClick")) {
        m_onClick = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        makeLink();
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

// A design sets its properties one at a time, in an order the label can't rely on, so the size is
// measured again at the end.
void TLabel::Loaded()
{
    TControl::Loaded();
    adjustBounds();
}

// --- TGroupBox --------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox)
{
    setBounds(QRect(0, 0, 185, 105));
}

// The caption is kept in the QGroupBox alone, with no second copy to hold in step.
QString TGroupBox::Caption() const
{
    return static_cast<QGroupBox*>(widget())->title();
}

void TGroupBox::setCaption(const QString& caption)
{
    static_cast<QGroupBox*>(widget())->setTitle(caption);
}

// --- TComboBox --------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox)
{
    setBounds(QRect(0, 0, 145, 21));
    QComboBox* box = comboBox();
    box->setEditable(true);
    // Typing never adds an item; only the program does.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The platform's drop-down count: eight items, then the list scrolls.
    box->setMaxVisibleItems(8);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so a
    // selection made by the program raises no OnChange.
    connect(box, &QComboBox::activated, this, [this](int) { m_onChange.invoke(this); });
    connectEditor();
}

QComboBox* TComboBox::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

// Qt creates a new line edit whenever the box becomes editable, and the connection dies with the
// old one, so this must run for each new editor. A box that isn't editable has no editor and is
// skipped.
void TComboBox::connectEditor()
{
    // Like activated above, textEdited reports typing only; setEditText raises no OnChange.
    if (QLineEdit* editor = comboBox()->lineEdit())
        connect(editor, &QLineEdit::textEdited, this, [this] { m_onChange.invoke(this); });
}

QStringList TComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < Count(); ++i)
        list.append(Item(i));
    return list;
}

// Each item goes through AddItem, so a sorted box comes out sorted whatever order is given.
void TComboBox::setItems(const QStringList& items)
{
    Clear();
    for (const QString& item : items)
        AddItem(item);
}

void TComboBox::Clear()
{
    comboBox()->clear();
}

// Walks back from the end past every item that sorts after the new one, ignoring case. With
// "apple" and "Pear" in the list, "banana" passes "Pear", stops at "apple" and gets index 1. An
// equal item stops the walk, so equals keep the order they were added in. The list must be sorted
// already.
int TComboBox::insertionIndex(const QString& item) const
{
    if (!m_sorted)
        return Count();
    const QString key = item.toLower();
    int index = Count();
    while (index > 0 && QString::localeAwareCompare(Item(index - 1).toLower(), key) > 0)
        --index;
    return index;
}

void TComboBox::AddItem(const QString& item)
{
    QComboBox* box = comboBox();
    // QComboBox selects the first item put into an empty list; here adding
    // never changes the selection.
    const bool nothingSelected = box->currentIndex() < 0;
    // Selecting an item writes its text into the editor, and going back to -1 empties it. What the
    // user had typed is saved here and restored afterwards.
    const QString editText = box->isEditable() ? box->currentText() : QString();
    box->insertItem(insertionIndex(item), item);
    if (nothingSelected && box->currentIndex() >= 0) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(editText);
    }
}

int TComboBox::Count() const
{
    return comboBox()->count();
}

QString TComboBox::Item(int index) const
{
    return comboBox()->itemText(index);
}

int TComboBox::ItemIndex() const
{
    return comboBox()->currentIndex();
}

// An index outside the list clears the selection instead of being moved to the nearest item.
void TComboBox::setItemIndex(int index)
{
    comboBox()->setCurrentIndex(index >= 0 && index < Count() ? index : -1);
}

void TComboBox::DeleteSelected()
{
    const int selected = ItemIndex();
    if (selected < 0)
        return;
    // QComboBox would select a neighbour of the removed item.
    comboBox()->removeItem(selected);
    // This comes after the removal, since it is the removal that makes Qt choose another item.
    // Without a selection the method has already returned and the editor is untouched.
    comboBox()->setCurrentIndex(-1);
}

void TComboBox::setStyle(TComboBoxStyle style)
{
    m_style = style;
    QComboBox* box = comboBox();
    // Only these two styles have an editor; in the others the user can just pick from the list.
    const bool editable = style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple;
    // Besides saving work, this keeps connectEditor from connecting the same editor twice, which
    // would raise OnChange twice for each key.
    if (editable == box->isEditable())
        return;
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        connectEditor();
    }
}

// Switching sorting off leaves the items as they stand. Switching it on adds them all again, now
// in order.
void TComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (!m_sorted)
        return;
    const bool hadSelection = ItemIndex() >= 0;
    // The selection is carried over by its text, because sorting may change its index. Among items
    // with the same text, the first one is selected afterwards.
    const QString selected = hadSelection ? Item(ItemIndex()) : QString();
    // items() returns a copy, so the Clear inside setItems doesn't empty the list being added.
    setItems(items());
    if (hadSelection)
        setItemIndex(comboBox()->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int TComboBox::dropDownCount() const
{
    return comboBox()->maxVisibleItems();
}

void TComboBox::setDropDownCount(int count)
{
    comboBox()->setMaxVisibleItems(checkedRange(count, 1, 0xFFFF));
}

// A box without an editor gives an empty text even when an item is selected, and setText does
// nothing to it. Its choice is read through ItemIndex and Item.
QString TComboBox::text() const
{
    return comboBox()->isEditable() ? comboBox()->currentText() : QString();
}

void TComboBox::setText(const QString& text)
{
    if (comboBox()->isEditable())
        comboBox()->setEditText(text);
}

bool TComboBox::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnChange")) {
        m_onChange = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

// --- TBitBtn ----------------------------------------------------------------

namespace {

// The standard glyphs: the normal image and a greyed one side by side.
QImage kindGlyph(TBitBtnKind kind)
{
    // Two 16 by 16 halves, the normal picture on the left and the greyed one on the right;
    // updateIcon cuts them apart.
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool approve = kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes;
    QPainterPath mark;
    // A tick for OK and Yes, a cross for the other kinds, drawn as one path so that all three
    // strokes below share its shape.
    if (approve) {
        mark.moveTo(3, 8.5);
        mark.lineTo(6.5, 12);
        mark.lineTo(13, 4);
    } else {
        mark.moveTo(4, 4);
        mark.lineTo(12, 12);
        mark.moveTo(12, 4);
        mark.lineTo(4, 12);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = approve ? QColor(0, 128, 0) : QColor(192, 0, 0);
    painter.strokePath(mark, QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In the greyed half the white mark lies one pixel right and down of the grey one, at (17, 1)
    // against (16, 0). It is drawn first so the grey stays on top and looks embossed.
    painter.strokePath(mark.translated(17, 1),
                       QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(mark.translated(16, 0),
                       QPen(Qt::gray, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

} // namespace

TBitBtn::TBitBtn(TComponent* owner) : TControl(owner, new QPushButton)
{
    setBounds(QRect(0, 0, 75, 25));
    // The filter sees a key before the button does, which lets OnKeyPress hold it back.
    button()->installEventFilter(this);
    connect(button(), &QPushButton::clicked, this, &TBitBtn::clicked);
}

QPushButton* TBitBtn::button() const
{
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

// A kind brings its default or cancel role, modal result and glyph, and a caption if there is
// none. Values set afterwards win, and setting the same kind again doesn't overwrite them.
void TBitBtn::setKind(TBitBtnKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // The custom kind only stores itself: role, caption, result and glyph stay as they were.
    if (kind == TBitBtnKind::bkCustom)
        return;
    setDefault(kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes);
    setCancel(kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo);
    // A caption set before the kind is kept; only an empty one gets the standard text.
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
        // Takes bkNo and any kind not named above; the second switch below does the same.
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
    default:
        m_modalResult = TModalResult::mrNo;
        break;
    }
    m_glyph = kindGlyph(kind);
    // Matches the two halves kindGlyph draws. Another number would cut the 32 pixel image in the
    // wrong places.
    m_numGlyphs = 2;
    updateIcon();
}

void TBitBtn::setDefault(bool isDefault)
{
    // Qt may move the default flag between a dialog's buttons as the focus changes. m_default and
    // the property keep the value that was set here.
    m_default = isDefault;
    button()->setProperty("quilmoDefault", isDefault);
    button()->setDefault(isDefault);
}

void TBitBtn::setCancel(bool cancel)
{
    m_cancel = cancel;
    // Creates the Esc shortcut once at most, so repeated calls don't leave two competing for the
    // key.
    if (cancel && m_cancelShortcut == nullptr) {
        // The button is the shortcut's parent, so the key works throughout the button's window and
        // the shortcut goes when the button does.
        m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), button(), [this] {
            // A hidden or disabled button must not answer Esc. Otherwise the key takes the same
            // way as a mouse click, modal result included.
            if (button()->isVisible() && button()->isEnabled())
                Click();
        });
    } else if (!cancel) {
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
    // 32 by 16 counts as 2 and 48 by 16 as 3. 80 by 16 would be 5, more than a button can hold, so
    // it is taken as one wide picture, as is 20 by 16, which doesn't divide evenly.
    m_numGlyphs = count >= 1 && count <= 4 ? count : 1;
    updateIcon();
}

// Replaces the count that setGlyph worked out, so it has to be called after setGlyph to have an
// effect.
void TBitBtn::setNumGlyphs(int count)
{
    m_numGlyphs = checkedRange(count, 1, 4);
    updateIcon();
}

void TBitBtn::updateIcon()
{
    if (m_glyph.isNull()) {
        button()->setIcon(QIcon());
        return;
    }
    const QImage glyph = withBottomLeftTransparency(m_glyph);
    // 32 pixels with two glyphs give a width of 16, and the second picture starts at x = 16. At
    // least 1 keeps the cut valid for an image narrower than its count.
    const int width = qMax(1, glyph.width() / m_numGlyphs);
    const QSize size(width, glyph.height());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(glyph.copy(QRect(QPoint(0, 0), size))), QIcon::Normal);
    // With a single picture Qt derives the disabled look from the normal one. A third or fourth
    // picture is counted in the width but not shown.
    if (m_numGlyphs >= 2)
        icon.addPixmap(QPixmap::fromImage(glyph.copy(QRect(QPoint(width, 0), size))), QIcon::Disabled);
    button()->setIcon(icon);
    // Without this the button would use the style's icon size and could shrink a larger glyph.
    button()->setIconSize(size);
}

// QPushButton ignores the call while disabled and otherwise emits its signal, so the modal result
// and OnClick follow just as for the mouse.
void TBitBtn::Click()
{
    button()->click();
}

void TBitBtn::clicked()
{
    // The result first, as the window reads it once the handler has run.
    if (m_modalResult != TModalResult::mrNone) {
        if (TForm* form = parentForm(this))
            form->setModalResult(m_modalResult);
    }
    // The handler runs last and can still change the modal result the form was just given.
    m_onClick.invoke(this);
}

// Shows typed characters to OnKeyPress before the button acts on them. Tab and Backtab are left
// out so the focus can move, as are keys without text and combinations with Alt.
bool TBitBtn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::KeyPress && m_onKeyPress.isBound()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!navigation && !key->text().isEmpty() && !(key->modifiers() & Qt::AltModifier)) {
            QChar typed = key->text().front();
            // The handler gets the address of a local copy. Only clearing it matters: putting
            // another character there doesn't change the event that goes on to the button.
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
    const QString& name = property.name;
    const DesignValue& value = property.value;
    if (isNamed(name, "Glyph")) {
        const QByteArray picture = pictureData(value, context);
        // The charge comes before the decoding, the step in which a small file can unfold into a
        // large image.
        PictureBudget::chargePicture(picture);
        // The format is recognised from the data itself. Data that doesn't decode gives a null
        // image, which counts as an invalid property value and leaves the present glyph in place.
        const QImage glyph = QImage::fromData(picture);
        if (glyph.isNull())
            throwInvalidPropertyValue();
        setGlyph(glyph);
    } else if (isNamed(name, "OnClick")) {
        m_onClick = EventBinding::bind(context.root, identifierValue(value), "QObject*");
    } else if (isNamed(name, "OnKeyPress")) {
        m_onKeyPress = EventBinding::bind(context.root, identifierValue(value), "QObject*,QChar*");
    } else {
        return TControl::setDesignProperty(property, context);
    }
    return true;
}

// --- TRadioGroup ------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner, new QGroupBox), m_group(new QButtonGroup(this))
{
    setBounds(QRect(0, 0, 185, 105));
    // A change of choice toggles two buttons, one off and one on; reacting to the checked one
    // alone gives a single OnClick. m_settingIndex silences the changes made by setItemIndex.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !m_settingIndex)
            m_onClick.invoke(this);
    });
}

// Replaces all buttons but keeps the selected position where it can. A deleted button leaves the
// QButtonGroup by itself.
void TRadioGroup::setItems(const QStringList& items)
{
    const int selected = itemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], widget());
        // The id is the item's index, so itemIndex can return checkedId as it is, with -1 for no
        // choice.
        m_group->addButton(button, i);
        m_buttons.append(button);
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    arrangeButtons();
    // With index 4 selected, a new list of three items selects 2. An empty list gives -1, and no
    // selection stays none.
    setItemIndex(qMin(selected, static_cast<int>(items.size()) - 1));
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

// An index past the end selects the last button, and any negative one clears the choice.
void TRadioGroup::setItemIndex(int index)
{
    index = qBound(-1, index, static_cast<int>(m_buttons.size()) - 1);
    // setChecked emits its signals before it returns, so the flag covers every one raised in
    // between.
    m_settingIndex = true;
    if (index >= 0) {
        m_buttons[index]->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group refuses to uncheck its last checked button.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    m_settingIndex = false;
}

void TRadioGroup::arrangeButtons()
{
    // With no buttons the column limit would be 0 and the divisions below would have nothing to
    // divide by.
    if (m_buttons.isEmpty())
        return;
    const int count = static_cast<int>(m_buttons.size());
    const int columns = qBound(1, m_columns, count);
    // Rounded up, and columns are filled from top to bottom: five buttons in two columns give (5 +
    // 1) / 2 = 3 rows, so button 4 stands in column 1, row 1.
    const int perColumn = (count + columns - 1) / columns;
    const QSize size = bounds().size();
    const int buttonWidth = (size.width() - 10) / columns;
    const int textHeight = QFontMetrics(widget()->font()).height();
    const int room = size.height() - textHeight - 5;
    const int buttonHeight = room / perColumn;
    // Half of the pixels left over by the division go above the first row. For a height of 105, a
    // text height of 15 and 3 rows, room is 85, each button gets 28 and the margin is 16 + 1 / 2 =
    // 16.
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        m_buttons[i]->setGeometry((i / perColumn) * buttonWidth + 8,
                                  (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    }
}

// The title's height sets where the first row begins and how much room is left, so a new font
// moves the buttons.
void TRadioGroup::setFont(const TFont& font)
{
    TWinControl::setFont(font);
    arrangeButtons();
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    // No Qt layout manages the buttons, so they are placed anew on each resize. The event still
    // goes on to the base class.
    if (watched == widget() && event->type() == QEvent::Resize)
        arrangeButtons();
    return TWinControl::eventFilter(watched, event);
}

QString TRadioGroup::Caption() const
{
    return static_cast<QGroupBox*>(widget())->title();
}

void TRadioGroup::setCaption(const QString& caption)
{
    static_cast<QGroupBox*>(widget())->setTitle(caption);
}

void TRadioGroup::setColumns(int columns)
{
    // The wanted number is kept even when there are fewer buttons; arrangeButtons limits it for
    // the moment, and it applies in full once more items are set.
    m_columns = checkedRange(columns, 1, 16);
    arrangeButtons();
}

bool TRadioGroup::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnClick")) {
        m_onClick = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        return true;
    }
    return TWinControl::setDesignProperty(property, context);
}

// --- TMaskEdit --------------------------------------------------------------

EditMask EditMask::parse(const QString& mask)
{
    // A mask has up to three parts split by ';': the cells, whether Text includes the literals,
    // and the character shown for an unfilled cell. "00/00;1;_" means four digits around a slash,
    // literals included, '_' as blank.
    EditMask result;
    qsizetype bodyEnd = mask.size();
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // Steps over the escaped character, so a "\;" belongs to the cells and doesn't end them.
        if (mask[i] == u'\\') {
            ++i;
        } else if (mask[i] == u';') {
            bodyEnd = i;
            break;
        }
    }
    if (bodyEnd < mask.size()) {
        const QStringList sections = mask.mid(bodyEnd + 1).split(u';');
        // Only a second part starting with '0' leaves the literals out; a missing or empty one
        // includes them.
        result.m_saveLiterals = !sections.value(0).startsWith(u'0');
        if (!sections.value(1).isEmpty())
            result.m_blank = sections.value(1).front();
    }
    // The case rule in force at this point of the mask: 1 upper, -1 lower, 0 as typed. Every later
    // cell copies it, so ">L<ll<>l" gives one upper-case letter, two lower-case ones and one left
    // as typed.
    int caseConversion = 0;
    for (qsizetype i = 0; i < bodyEnd; ++i) {
        Cell cell;
        cell.caseConversion = caseConversion;
        switch (mask[i].unicode()) {
        case '\\':
            // A backslash at the very end of the cells has nothing to escape and makes no cell.
            if (++i < bodyEnd) {
                cell.literal = mask[i];
                result.m_cells.append(cell);
            }
            // Here continue belongs to the loop, so it skips the append after the switch. Marks
            // that make no cell of their own use it too, while break leads to the append.
            continue;
        case '>':
            caseConversion = 1;
            continue;
        case '<':
            if (i + 1 < bodyEnd && mask[i + 1] == u'>') {
                ++i;
                caseConversion = 0;
            } else {
                caseConversion = -1;
            }
            continue;
        // Accepted in a mask but without effect, and it takes up no position.
        case '!':
            continue;
        // From here on each kind has a required and an optional form: capitals and '0' must be
        // filled before the field lets the focus go, small letters and '9' may stay empty.
        case 'L':
            cell.kind = Cell::Letter;
            cell.required = true;
            break;
        case 'l':
            cell.kind = Cell::Letter;
            break;
        case 'A':
            cell.kind = Cell::Alphanumeric;
            cell.required = true;
            break;
        case 'a':
            cell.kind = Cell::Alphanumeric;
            break;
        case 'C':
            cell.kind = Cell::Any;
            cell.required = true;
            break;
        case 'c':
            cell.kind = Cell::Any;
            break;
        case '0':
            cell.kind = Cell::Digit;
            cell.required = true;
            break;
        case '9':
            cell.kind = Cell::Digit;
            break;
        // Optional, so an empty sign or digit doesn't hold the focus.
        case '#':
            cell.kind = Cell::DigitOrSign;
            break;
        case '_':
            cell.literal = u' ';
            break;
        // Any other character stands for itself, among them '/' and ':'.
        default:
            cell.literal = mask[i];
            break;
        }
        result.m_cells.append(cell);
    }
    return result;
}

// Gives the character to store, already in the cell's case, or nothing when it doesn't fit. A
// literal cell takes nothing, not even its own character. The position must lie within the mask.
std::optional<QChar> EditMask::accept(int position, QChar c) const
{
    const Cell& cell = m_cells[position];
    bool fits = false;
    switch (cell.kind) {
    case Cell::Literal:
        fits = false;
        break;
    case Cell::Letter:
        fits = c.isLetter();
        break;
    case Cell::Alphanumeric:
        fits = c.isLetterOrNumber();
        break;
    case Cell::Any:
        fits = true;
        break;
    case Cell::Digit:
        fits = c.isDigit();
        break;
    case Cell::DigitOrSign:
        fits = c.isDigit() || c == u'+' || c == u'-';
        break;
    }
    if (!fits)
        return std::nullopt;
    return cell.caseConversion > 0 ? c.toUpper() : cell.caseConversion < 0 ? c.toLower() : c;
}

// While a changed field refuses to let the focus go, the mouse press that
// moved the focus away must not reach the control it was meant for: Qt moves
// the focus before it delivers the press.
class MaskFocusGuard : public QObject
{
public:
    using QObject::QObject;
    ~MaskFocusGuard() override { disarm(); }

    // Arming again only changes the field; the application-wide filter is installed once.
    void arm(QWidget* field)
    {
        m_field = field;
        if (!m_armed && qApp != nullptr) {
            qApp->installEventFilter(this);
            m_armed = true;
        }
    }
    // May be called at any time and more than once, as both the timer in focusLeft and the
    // destructors do.
    void disarm()
    {
        if (m_armed && qApp != nullptr)
            qApp->removeEventFilter(this);
        m_armed = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt also sends mouse events to window objects that aren't widgets; those pass, and the
        // cast below relies on this test.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            watched->isWidgetType() && m_field) {
            auto* target = static_cast<QWidget*>(watched);
            // Swallows presses meant for other widgets in the field's window. The field itself and
            // other windows keep working.
            return target != m_field && target->window() == m_field->window();
        }
        return false;
    }

private:
    // Becomes null if the field is destroyed while the guard is armed, and then nothing is
    // swallowed.
    QPointer<QWidget> m_field;
    bool m_armed = false;
};

// Without a mask the handlers leave the work to QLineEdit. With one, input that would change the
// text goes to the TMaskEdit instead, since text altered here directly would no longer match its
// cells.
class MaskLineEdit : public QLineEdit
{
public:
    explicit MaskLineEdit(TMaskEdit* edit) : m_edit(edit) {}

protected:
    bool event(QEvent* event) override
    {
        // Esc belongs to a changed field, before any Cancel button's shortcut.
        if (event->type() == QEvent::ShortcutOverride && m_edit->isMasked() && m_edit->m_modified) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // Accepting the override makes Qt deliver Esc as an ordinary key press, which
                // keyPressEvent turns into an undo.
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_edit->isMasked()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            // With nothing to undo the key is left to the parent widgets.
            if (!m_edit->undo())
                event->ignore();
            return;
        }
        // These two leave the text unchanged, so QLineEdit can do them itself.
        if (event == QKeySequence::Copy || event == QKeySequence::SelectAll) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event == QKeySequence::Cut) {
            // Copies first, as erasing removes the selected characters. What is copied is the
            // shown text, with its literals and blanks.
            copy();
            m_edit->eraseSelection();
            return;
        }
        if (event == QKeySequence::Paste) {
            m_edit->paste(QGuiApplication::clipboard()->text());
            return;
        }
        if (event == QKeySequence::Undo) {
            m_edit->undo();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Leaves the key to the window's default button.
            QLineEdit::keyPressEvent(event);
            return;
        case Qt::Key_Backspace:
            m_edit->erase(false);
            return;
        case Qt::Key_Delete:
            m_edit->erase(true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // With Shift, QLineEdit extends the selection freely, even over literals. Without it,
            // the cursor stops only where something can be typed.
            if (event->modifiers() & Qt::ShiftModifier)
                QLineEdit::keyPressEvent(event);
            else
                m_edit->moveCursor(event->key());
            return;
        default:
            break;
        }
        const QString text = event->text();
        // Control characters and combinations with Ctrl or Alt are not text; they reach the ignore
        // below and stay available to the parents.
        if (!text.isEmpty() && text.front().isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar c : text)
                m_edit->type(c);
            return;
        }
        event->ignore();
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!m_edit->isMasked()) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        // Only finished text is entered. What is still being composed is not shown in the field,
        // as it has no cells yet.
        for (QChar c : event->commitString())
            m_edit->type(c);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The selection paste of the middle button goes through the mask too.
        if (m_edit->isMasked() && event->button() == Qt::MiddleButton) {
            m_edit->paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu();
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (m_edit->isMasked()) {
            // The standard editing commands would bypass the mask: each is
            // replaced by the mask's own.
            for (QAction* action : menu->actions()) {
                // Qt gives its standard editing actions fixed object names, which don't change
                // with the language as their texts do.
                const QString name = action->objectName();
                std::function<void()> command;
                if (name == u"edit-undo")
                    command = [this] { m_edit->undo(); };
                else if (name == u"edit-cut")
                    command = [this] {
                        copy();
                        m_edit->eraseSelection();
                    };
                else if (name == u"edit-paste")
                    command = [this] { m_edit->paste(QGuiApplication::clipboard()->text()); };
                else if (name == u"edit-delete")
                    command = [this] { m_edit->eraseSelection(); };
                else if (name != u"edit-redo")
                    continue;
                action->setVisible(false);
                // Redo is hidden without a replacement, because the mask keeps a single earlier
                // state and nothing to go forward to.
                if (!command)
                    continue;
                auto* replacement = new QAction(action->text(), menu);
                // QLineEdit's undo history knows nothing of the cells, so undo goes by m_modified.
                // The others take over the state Qt worked out.
                replacement->setEnabled(name == u"edit-undo" ? m_edit->m_modified : action->isEnabled());
                connect(replacement, &QAction::triggered, this, command);
                // Takes the place of the hidden action, which keeps the menu's order. The loop
                // runs over a copy of the action list, so inserting doesn't disturb it.
                menu->insertAction(action, replacement);
            }
        }
        menu->popup(event->globalPos());
    }

    void focusInEvent(QFocusEvent* event) override
    {
        m_edit->focusEntered(event->reason());
        QLineEdit::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        m_edit->focusLeft(event->reason());
    }

private:
    TMaskEdit* m_edit;
};

TMaskEdit::TMaskEdit(TComponent* owner)
    : TControl(owner, new MaskLineEdit(this)), m_guard(new MaskFocusGuard(this))
{
    setBounds(QRect(0, 0, 121, 21));
    QLineEdit* edit = lineEdit();
    // Moves the cursor on to the next input position, or behind the last one. Setting it calls
    // this handler again, but a snapped position maps to itself, so that ends there. During
    // refresh or with a selection the cursor is left alone.
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        // A click never leaves the cursor on a literal.
        if (!isMasked() || m_updating || lineEdit()->hasSelectedText())
            return;
        const int next = nextInput(position);
        const int snapped = next < 0 ? endPosition() : next;
        if (snapped != position)
            lineEdit()->setCursorPosition(snapped);
    });
    // These two connections serve the field without a mask. With one, the editing methods set
    // m_modified and refresh reports the change.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!isMasked())
            m_modified = true;
    });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!isMasked())
            fireChangeIfNeeded();
    });
}

TMaskEdit::~TMaskEdit()
{
    // The guard is a child object and lives until the base class deletes its children; disarming
    // now keeps it from filtering events during that time.
    m_guard->disarm();
}

QLineEdit* TMaskEdit::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

void TMaskEdit::setEditMask(const QString& mask)
{
    // Read before the mask is replaced, as Text depends on the old mask and its cells. The last
    // line enters it again through the new one.
    const QString text = Text();
    m_maskText = mask;
    m_mask = EditMask::parse(mask);
    // One entry for each mask position, literals included, so the same index serves mask, cells
    // and cursor.
    m_cells = QList<std::optional<QChar>>(m_mask.length());
    // A mask limits the length by itself, and a lower m_maxLength would cut off the shown text.
    // 32767 is QLineEdit's own default.
    lineEdit()->setMaxLength(isMasked() || m_maxLength <= 0 ? 32767 : m_maxLength);
    // Dropped text would go into the line edit directly and leave the cells behind.
    lineEdit()->setAcceptDrops(!isMasked());
    setText(text);
}

// An unfilled position reads as a space. With the mask "00/00" and the third digit missing, the
// text is "12/ 4" with literals and "12 4" without.
QString TMaskEdit::Text() const
{
    if (!isMasked())
        return lineEdit()->text();
    QString text;
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.isInput(i))
            text += m_cells[i].value_or(u' ');
        else if (m_mask.savesLiterals())
            text += m_mask.literal(i);
    }
    return text;
}

void TMaskEdit::setText(const QString& text)
{
    m_modified = false;
    if (!isMasked()) {
        lineEdit()->setText(text);
        return;
    }
    // A space stands for an unfilled position, as Text reads one.
    auto fill = [&](int position, QChar c) {
        // A character that doesn't fit leaves its position empty, without a beep or an error.
        m_cells[position] = c == u' ' ? std::nullopt : m_mask.accept(position, c);
    };
    m_cells.fill(std::nullopt);
    qsizetype next = 0;
    // With literals included, text and mask run side by side and the text's literals are skipped
    // unchecked. Otherwise next counts the input positions only: for "1234" in "00/00", position 3
    // takes text[2], the '3'. Surplus text is dropped and missing text leaves cells empty.
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.savesLiterals()) {
            if (m_mask.isInput(i) && i < text.size())
                fill(i, text[i]);
        } else if (m_mask.isInput(i) && next < text.size()) {
            fill(i, text[next++]);
        }
    }
    // The new text becomes the state that undo returns to.
    m_cellsBeforeEdit = m_cells;
    const int first = nextInput(0);
    refresh(first < 0 ? endPosition() : first);
}

// Gives exactly one character for each mask position, which is why a cursor position can be used
// as a cell index. Unfilled cells show the blank here, not the space that Text returns.
QString TMaskEdit::displayText() const
{
    QString text;
    for (int i = 0; i < m_mask.length(); ++i)
        text += m_mask.isInput(i) ? m_cells[i].value_or(m_mask.blank()) : m_mask.literal(i);
    return text;
}

void TMaskEdit::refresh(int cursor)
{
    // setText moves the cursor by itself; the flag keeps the snapping handler from answering that.
    // It is cleared before OnChange, whose handler may set the field again.
    m_updating = true;
    lineEdit()->setText(displayText());
    lineEdit()->setCursorPosition(cursor);
    m_updating = false;
    fireChangeIfNeeded();
}

void TMaskEdit::fireChangeIfNeeded()
{
    const QString text = Text();
    // Compares with the last reported text, so moving the cursor or restoring the same text raises
    // no event.
    if (text == m_lastText)
        return;
    // Stored before the call, so a handler that sets the same text again doesn't start a loop.
    m_lastText = text;
    m_onChange.invoke(this);
}

// Looks at the given position too, while previousInput begins one before it. In "00/00"
// nextInput(2) is 3 and previousInput(3) is 1; both return -1 when nothing is found.
int TMaskEdit::nextInput(int position) const
{
    for (int i = qMax(0, position); i < m_mask.length(); ++i) {
        if (m_mask.isInput(i))
            return i;
    }
    return -1;
}

int TMaskEdit::previousInput(int position) const
{
    for (int i = qMin(position, m_mask.length()) - 1; i >= 0; --i) {
        if (m_mask.isInput(i))
            return i;
    }
    return -1;
}

// Where the cursor rests after the last input: 2 for "00%", before the trailing literal, and 0 for
// a mask without any input position.
int TMaskEdit::endPosition() const
{
    return previousInput(m_mask.length()) + 1;
}

int TMaskEdit::firstUnfilledPosition() const
{
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.isInput(i) && m_mask.isRequired(i) && !m_cells[i])
            return i;
    }
    return -1;
}

// Empties the selected cells in place: literals stay and what follows doesn't move up. The result
// tells whether anything was selected, even if those cells were empty, so that erase knows its
// work is done.
bool TMaskEdit::eraseSelection()
{
    QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText())
        return false;
    const int from = edit->selectionStart();
    const int to = edit->selectionEnd();
    for (int i = from; i < to && i < m_mask.length(); ++i) {
        if (m_mask.isInput(i) && m_cells[i]) {
            m_cells[i].reset();
            m_modified = true;
        }
    }
    const int next = nextInput(from);
    refresh(next < 0 ? endPosition() : next);
    return true;
}

void TMaskEdit::erase(bool forward)
{
    if (eraseSelection())
        return;
    const int cursor = lineEdit()->cursorPosition();
    // Both directions step over literals: Backspace at position 3 of "00/00" clears position 1.
    const int position = forward ? nextInput(cursor) : previousInput(cursor);
    if (position < 0)
        return;
    if (m_cells[position]) {
        m_cells[position].reset();
        m_modified = true;
    }
    // Runs for an empty cell as well, so the cursor moves on with each key press.
    refresh(position);
}

void TMaskEdit::moveCursor(int key)
{
    const int cursor = lineEdit()->cursorPosition();
    int position = cursor;
    switch (key) {
    case Qt::Key_Left:
        position = previousInput(cursor);
        break;
    case Qt::Key_Right:
        // Starts one further on, or the current position would be found again: from 1 in "00/00"
        // the search begins at 2 and stops at 3.
        position = nextInput(cursor + 1);
        break;
    case Qt::Key_Home:
        position = nextInput(0);
        break;
    default:
        position = -1;
        break;
    }
    // Left stays put when no input lies before it. End, and Right behind the last input, go to the
    // end position.
    if (position < 0)
        position = key == Qt::Key_Left ? cursor : endPosition();
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(position);
}

// Overwrites the cell at the cursor instead of inserting, so later characters keep their places.
// Returns false, with a beep, when the character doesn't fit or no input position is left; paste
// stops on that.
bool TMaskEdit::type(QChar c)
{
    eraseSelection();
    const int position = nextInput(lineEdit()->cursorPosition());
    const std::optional<QChar> accepted = position < 0 ? std::nullopt : m_mask.accept(position, c);
    if (!accepted) {
        QApplication::beep();
        return false;
    }
    m_cells[position] = accepted;
    m_modified = true;
    const int next = nextInput(position + 1);
    refresh(next < 0 ? endPosition() : next);
    return true;
}

void TMaskEdit::paste(const QString& text)
{
    for (QChar c : text) {
        const int cursor = lineEdit()->cursorPosition();
        // Literals in the pasted text step over the field's own.
        if (cursor < m_mask.length() && !m_mask.isInput(cursor) && c == m_mask.literal(cursor)) {
            lineEdit()->setCursorPosition(cursor + 1);
            continue;
        }
        if (!type(c))
            break;
    }
}

// Goes back in one step to the cells as they were at the last setText or focus entry. False means
// there was nothing to undo, which lets Esc act elsewhere.
bool TMaskEdit::undo()
{
    if (!m_modified)
        return false;
    m_cells = m_cellsBeforeEdit;
    m_modified = false;
    const int first = nextInput(0);
    refresh(first < 0 ? endPosition() : first);
    return true;
}

void TMaskEdit::focusEntered(Qt::FocusReason reason)
{
    // Coming back to the window, or back from the refusal, is no new start.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reentering)
        return;
    m_cellsBeforeEdit = m_cells;
}

void TMaskEdit::focusLeft(Qt::FocusReason reason)
{
    // Only a changed field with a mask is checked, and not when the focus merely goes to another
    // window or a popup.
    if (!isMasked() || !m_modified || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // A window being closed must not be held back by an unfinished field.
    if (!widget()->window()->isVisible())
        return;
    const int position = firstUnfilledPosition();
    if (position < 0)
        return;
    QApplication::beep();
    // Armed at once, since the press that moved the focus may arrive before the timer runs.
    m_guard->arm(widget());
    // The focus is still changing at this point, so taking it back waits until the current event
    // is done. With this as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, this, [this, position] {
        m_guard->disarm();
        if (!widget()->window()->isVisible())
            return;
        // Keeps focusEntered from taking the unfinished text as the state to undo to.
        m_reentering = true;
        lineEdit()->setFocus(Qt::OtherFocusReason);
        m_reentering = false;
        lineEdit()->setCursorPosition(position);
        // Comes last, when focus and cursor are already back in place. It is thrown inside
        // guardedCall because an exception must not escape into Qt's event loop.
        guardedCall([] { throw Exception(platformText(kErrInvalidInput)); });
    });
}

void TMaskEdit::applyColor()
{
    TControl::applyColor();
    QPalette palette = widget()->palette();
    // A line edit paints its background with the Base colour, so the control's colour has to be
    // set for that role.
    palette.setColor(QPalette::Base, toQColor(color()));
    widget()->setPalette(palette);
}

// 0 means no limit of its own. Under a mask the value is only stored, and setEditMask applies it
// once the mask is removed.
void TMaskEdit::setMaxLength(int length)
{
    m_maxLength = checkedRange(length, 0, 0x7FFFFFFF);
    if (!isMasked())
        lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

bool TMaskEdit::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnChange")) {
        m_onChange = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

// --- Registration -----------------------------------------------------------

void registerStdControls()
{
    ComponentRegistry::add<TLabel>(QStringLiteral("TLabel"));
    ComponentRegistry::add<TGroupBox>(QStringLiteral("TGroupBox"));
    ComponentRegistry::add<TComboBox>(QStringLiteral("TComboBox"));
    ComponentRegistry::add<TBitBtn>(QStringLiteral("TBitBtn"));
    ComponentRegistry::add<TRadioGroup>(QStringLiteral("TRadioGroup"));
    ComponentRegistry::add<TMaskEdit>(QStringLiteral("TMaskEdit"));
    // These last three classes are not implemented here, but are registered together with the
    // others.
    ComponentRegistry::add<TImage>(QStringLiteral("TImage"));
    ComponentRegistry::add<TBevel>(QStringLiteral("TBevel"));
    ComponentRegistry::add<TTimer>(QStringLiteral("TTimer"));
}

} // namespace quilmo::platform
