#pragma once

#include "Control.h"
#include "Form.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QMouseEvent;
class QPainter;
class QPushButton;
class QRadioButton;
class QShortcut;

namespace quilmo::platform {

class LabelWidget;
class MaskLineEdit;
class MaskFocusGuard;

// Registers every standard and extra control class with the component
// registry, so designs can create them by class name.
void registerStdControls();

// A caption on the window. '&' marks an access key (shown underlined, "&&"
// shows one '&') unless ShowAccelChar is off. With AutoSize on, every change
// of caption or font gives the label the size of its text, keeping Left and
// Top (the right edge, when right-justified).
//
// Label controls derive from this class and replace the painting or the mouse
// handling through the protected hooks; OnClick (left button pressed and
// released over the label) is raised before mouseReleased() runs, whatever a
// derived class does there.
class TLabel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(TAlignment Alignment READ designAlignment WRITE setDesignAlignment)
    Q_PROPERTY(TTextLayout Layout READ layout WRITE setLayout)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    // The control that takes the focus for the access key; the designs name
    // none that it could give it to.
    Q_PROPERTY(QString FocusControl MEMBER m_focusControl)

public:
    enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum class TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TLabel(TComponent* owner);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    // Horizontal: Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    Qt::Alignment alignment() const { return m_alignment; }
    TAlignment designAlignment() const;
    void setDesignAlignment(TAlignment alignment);
    TTextLayout layout() const;
    void setLayout(TTextLayout layout);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);
    // The caption without its access-key marks.
    QString displayText() const;
    // A label that does something when clicked is a link: Tab reaches it,
    // Enter or Space activates it, and screen readers present it as a link.
    bool isLink() const;
    // What a click does: the OnClick handler, unless a link label opens more.
    virtual void activate();

    void setFont(const TFont& font) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

protected:
    virtual void mousePressed(QMouseEvent* event);
    virtual void mouseReleased(QMouseEvent* event);
    virtual void mouseEntered();
    virtual void mouseLeft();
    // Draws the whole label; the painter is open on the label's widget.
    virtual void paintLabel(QPainter& painter);
    // QPainter::drawText flags for the caption: alignment, word wrap, tabs,
    // access-key marks (no vertical alignment: Layout is applied apart).
    int textFlags() const;
    void applyColor() override;
    void adjustBounds();
    void makeLink();

private:
    friend class LabelWidget;
    void handlePress(QMouseEvent* event);
    void handleRelease(QMouseEvent* event);

    QString m_caption;
    bool m_autoSize = true;
    bool m_transparent = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::Alignment m_layout = Qt::AlignTop;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
    bool m_leftPressed = false;
    QString m_focusControl;
    EventBinding m_onClick;
};

// A framed box with a caption; its children's Left and Top count from the
// box's own top-left corner, caption line included.
class TGroupBox : public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TGroupBox(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
};

// A drop-down list. Adding items never selects one and Clear() selects
// nothing: after Clear and AddItem the selection is -1 until setItemIndex()
// sets it. Deleting the selected item leaves nothing selected. OnChange fires
// for the user's choices and typing, not for changes made in code.
class TComboBox : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TComboBoxStyle Style READ style WRITE setStyle)
    Q_PROPERTY(bool Sorted READ isSorted WRITE setSorted)
    Q_PROPERTY(QStringList ItemsStrings READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    // Items are as high as the font makes them.
    Q_PROPERTY(int ItemHeight MEMBER m_itemHeight)
    Q_PROPERTY(int DropDownCount READ dropDownCount WRITE setDropDownCount)
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    // Owner-drawn lists are drawn as drop-down lists.
    enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    explicit TComboBox(TComponent* owner);

    QStringList items() const;
    void setItems(const QStringList& items);
    void Clear();
    void AddItem(const QString& item);
    int Count() const;
    // An empty text for an index with no item.
    QString Item(int index) const;
    int ItemIndex() const;
    // An index with no item selects nothing (-1).
    void setItemIndex(int index);
    // Removes the selected item; with nothing selected nothing happens.
    void DeleteSelected();
    bool isSorted() const { return m_sorted; }
    // Sorting keeps the selected item selected.
    void setSorted(bool sorted);
    TComboBoxStyle style() const { return m_style; }
    // Only the first two styles let the user type.
    void setStyle(TComboBoxStyle style);
    // How many items the list shows before it scrolls (1 to 65535).
    int dropDownCount() const;
    void setDropDownCount(int count);
    // The typed text; a list that takes no typing keeps none.
    QString text() const;
    void setText(const QString& text);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QComboBox* comboBox() const;
    int insertionIndex(const QString& item) const;
    void connectEditor();

    bool m_sorted = false;
    TComboBoxStyle m_style = TComboBoxStyle::csDropDown;
    int m_itemHeight = 0;
    EventBinding m_onChange;
};

// A push button with a picture. A standard Kind gives the button its glyph,
// modal result, Default or Cancel, and its caption from the string table --
// the caption only when the button has none yet, so re-reading a design
// keeps the caption the button got when it was created. Clicking sets the
// window's modal result (when the button has one), then raises OnClick.
class TBitBtn : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(quilmo::platform::TBitBtnKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(quilmo::platform::TModalResult ModalResult READ ModalResult WRITE setModalResult)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ isCancel WRITE setCancel)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    // Where the glyph stands, the button style and the spacing are the
    // platform style's; the designs' values are kept and not applied.
    Q_PROPERTY(TButtonLayout Layout MEMBER m_layout)
    Q_PROPERTY(TButtonStyle Style MEMBER m_style)
    Q_PROPERTY(int Spacing MEMBER m_spacing)
    Q_PROPERTY(int Margin MEMBER m_margin)

public:
    enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)
    enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };
    Q_ENUM(TButtonStyle)

    explicit TBitBtn(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
    TBitBtnKind Kind() const { return m_kind; }
    void setKind(TBitBtnKind kind);
    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result) { m_modalResult = result; }
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault);
    bool isCancel() const { return m_cancel; }
    // Esc anywhere in the window presses a Cancel button.
    void setCancel(bool cancel);
    // The glyph picture: NumGlyphs images side by side, the first shown
    // normally, the second when the button is disabled; the colour of the
    // bottom-left pixel is transparent in a picture without alpha.
    void setGlyph(const QImage& glyph);
    int numGlyphs() const { return m_numGlyphs; }
    // 1 to 4 images.
    void setNumGlyphs(int count);
    void Click();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button() const;
    void clicked();
    void updateIcon();

    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
    TModalResult m_modalResult = TModalResult::mrNone;
    bool m_default = false;
    bool m_cancel = false;
    QShortcut* m_cancelShortcut = nullptr;
    QImage m_glyph;
    int m_numGlyphs = 1;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    TButtonStyle m_style = TButtonStyle::bsAutoDetect;
    int m_spacing = 4;
    int m_margin = -1;
    EventBinding m_onClick;
    EventBinding m_onKeyPress;
};

// A group of radio buttons, one per item, in Columns columns filling the box.
// ItemIndex is -1 when none is selected. Replacing the items keeps the
// selected index while it still names an item (else the last item), as the
// design's ItemIndex, read after its items, then decides. OnClick fires when
// the user selects an item.
class TRadioGroup : public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QStringList ItemsStrings READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)

public:
    explicit TRadioGroup(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int itemIndex() const;
    // Clamped to -1 .. the last item.
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    // 1 to 16 columns.
    void setColumns(int columns);
    QList<QRadioButton*> buttons() const { return m_buttons; }

    void setFont(const TFont& font) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrangeButtons();

    QStringList m_items;
    QList<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
    int m_columns = 1;
    bool m_settingIndex = false;
    EventBinding m_onClick;
};

// An edit mask: the pattern body, then optionally ";" and 0 or 1 (whether
// Text keeps the literals, default 1), then ";" and the character shown for
// an unfilled position (default '_'). Pattern characters: L/l letter, A/a
// letter or digit, C/c any character (a space too), 0/9 digit, # digit or
// sign -- upper case required, lower case optional; > and < convert the
// case of what follows, <> stops that; \ makes the next character literal;
// '!' is accepted and has no effect here; anything else is a literal.
class EditMask
{
public:
    static EditMask parse(const QString& mask);

    bool isEmpty() const { return m_cells.isEmpty(); }
    int length() const { return static_cast<int>(m_cells.size()); }
    bool isInput(int position) const { return m_cells[position].kind != Cell::Literal; }
    bool isRequired(int position) const { return m_cells[position].required; }
    QChar literal(int position) const { return m_cells[position].literal; }
    // The character as it goes into the position, or nothing when the
    // position does not take it.
    std::optional<QChar> accept(int position, QChar c) const;
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

private:
    struct Cell
    {
        enum Kind { Literal, Letter, Alphanumeric, Any, Digit, DigitOrSign } kind = Literal;
        bool required = false;
        QChar literal;
        int caseConversion = 0; // 1 upper, -1 lower
    };
    QList<Cell> m_cells;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

// A line edit that only takes what its EditMask allows. With a mask, Text
// holds every position (literals too unless the mask says ";0"), an
// unfilled one read as a space; setting Text leaves unfilled each position
// given a space or a character it does not take. A typed space fills its
// position. After the user changed the field, the focus cannot move to
// another control of the window while a required position is unfilled: the
// field beeps, keeps the focus and shows the invalid-input error, and the
// mouse press that would have moved the focus is lost. Esc undoes the user's
// changes since the field got the focus.
class TMaskEdit : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)

public:
    explicit TMaskEdit(TComponent* owner);
    ~TMaskEdit() override;

    QString Text() const;
    void setText(const QString& text);
    QString editMask() const { return m_maskText; }
    // 0 is no limit; a mask sets its own length.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    void setEditMask(const QString& mask);
    bool isModified() const { return m_modified; }
    // The first required position that is unfilled, or -1.
    int firstUnfilledPosition() const;

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    void applyColor() override;

private:
    friend class MaskLineEdit;
    QLineEdit* lineEdit() const;
    bool isMasked() const { return !m_mask.isEmpty(); }
    QString displayText() const;
    void refresh(int cursor);
    void fireChangeIfNeeded();
    int nextInput(int position) const;
    int previousInput(int position) const;
    int endPosition() const;
    // Edits made by the user; each marks the field changed.
    bool type(QChar c);
    bool eraseSelection();
    void erase(bool forward);
    void paste(const QString& text);
    bool undo();
    void moveCursor(int key);
    void focusEntered(Qt::FocusReason reason);
    void focusLeft(Qt::FocusReason reason);

    QString m_maskText;
    EditMask m_mask;
    QList<std::optional<QChar>> m_cells;
    QList<std::optional<QChar>> m_cellsBeforeEdit;
    bool m_modified = false;
    bool m_reentering = false;
    bool m_updating = false;
    QString m_lastText;
    int m_maxLength = 0;
    MaskFocusGuard* m_guard = nullptr;
    EventBinding m_onChange;
};

} // namespace quilmo::platform
