// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"
#include "DesignEnums.h"
#include "PictureIcon.h"

#include <QIcon>
#include <QWidget>

class QEventLoop;
class QScreen;

namespace quilmo::platform {

class TForm;

// A class's name as the designs know it: without its C++ namespace
// ("TForm1", not "quilmo::TForm1").
QString designClassName(const QMetaObject* type);

// The frame a window adds around its client area, as the designs count it:
// their Width and Height are outer sizes.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 27;

// The top-level widget of a window; forwards what the window reacts to.
class FormWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FormWidget(TForm* form);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TForm* m_form;
};

// A window built from its design: a resource named after its class in the
// current resource module. The C++ class binds its fields and handlers by
// the names the design uses.
class TForm : public TWinControl
{
    Q_OBJECT
    // KeyPreview too: no window of the program previews its keys.
    Q_CLASSINFO("IgnoredDesignProperties",
                "PixelsPerInch,TextHeight,OldCreateOrder,FormStyle,WindowState,Scaled,AutoScroll,KeyPreview")
    // The window's own Left, Top, Width and Height: outer sizes placed on the
    // screen, in 64 bits so an absurd design value is bounded, not refused.
    Q_PROPERTY(qint64 Left READ designLeft WRITE setDesignLeft)
    Q_PROPERTY(qint64 Top READ designTop WRITE setDesignTop)
    Q_PROPERTY(qint64 Width READ designWidth WRITE setDesignWidth)
    Q_PROPERTY(qint64 Height READ designHeight WRITE setDesignHeight)
    Q_PROPERTY(qint64 ClientWidth READ clientWidth WRITE setClientWidth)
    Q_PROPERTY(qint64 ClientHeight READ clientHeight WRITE setClientHeight)
    Q_PROPERTY(qint64 ConstraintsMinWidth READ minimumOuterWidth WRITE setMinimumOuterWidth)
    Q_PROPERTY(qint64 ConstraintsMinHeight READ minimumOuterHeight WRITE setMinimumOuterHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(TBorderIcons BorderIcons READ borderIcons WRITE setBorderIcons)
    Q_PROPERTY(TPosition Position MEMBER m_position)
    // A window is shown by the program, never by reading its design.
    Q_PROPERTY(bool Visible READ isVisible WRITE ignoreDesignVisible)

public:
    enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)
    enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
    Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
    Q_FLAG(TBorderIcons)
    enum class TPosition {
        poDesigned,
        poDefault,
        poDefaultPosOnly,
        poDefaultSizeOnly,
        poScreenCenter,
        poDesktopCenter,
        poMainFormCenter,
        poOwnerFormCenter
    };
    Q_ENUM(TPosition)

    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Reads the window's design from the current resource module, then runs
    // OnCreate. Throws "Resource %s not found" when the module has no design
    // of this class.
    void create();
    // The class name as the designs know it ("TForm1").
    QString className() const;

    QString Caption() const { return widget()->windowTitle(); }
    void setCaption(const QString& caption) { widget()->setWindowTitle(caption); }
    qint64 designLeft() const { return bounds().x(); }
    qint64 designTop() const { return bounds().y(); }
    qint64 designWidth() const { return bounds().width(); }
    qint64 designHeight() const { return bounds().height(); }
    qint64 clientWidth() const { return bounds().width() - kFrameWidth; }
    qint64 clientHeight() const { return bounds().height() - kFrameHeight; }
    void setDesignLeft(qint64 left);
    void setDesignTop(qint64 top);
    void setDesignWidth(qint64 width);
    void setDesignHeight(qint64 height);
    void setClientWidth(qint64 width);
    void setClientHeight(qint64 height);
    qint64 minimumOuterWidth() const { return m_minimumClientSize.width() + kFrameWidth; }
    qint64 minimumOuterHeight() const { return m_minimumClientSize.height() + kFrameHeight; }
    void setMinimumOuterWidth(qint64 width);
    void setMinimumOuterHeight(qint64 height);
    TFormBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TFormBorderStyle style);
    TBorderIcons borderIcons() const { return m_borderIcons; }
    void setBorderIcons(TBorderIcons icons);
    void Show();
    void Hide();
    void Close();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result);
    bool takeModalResult(TModalResult result) override
    {
        setModalResult(result);
        return true;
    }
    // Runs OnDestroy while the whole window still exists; the application
    // calls it right before deleting the window.
    void BeforeDestruction();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;
    // The client area the design gives, which the screen may not hold: its
    // controls keep their anchors to it, and follow the window held smaller.
    QSize anchorClientSize() const override;

    // Points every published field of the window class (a Q_PROPERTY of a
    // component pointer type with MEMBER access) at the design's
    // component of that name. Runs after every read of the design; a field
    // the design does not supply, or supplies with a component of another
    // class, is the reader's error, so no handler ever meets a null field.
    void bindPublishedFields();

protected:
    friend class FormWidget;
    virtual void handleShow();
    virtual void handleClose();
    // Minimises the program with its modal window, and brings that window
    // back with the main one.
    void followMinimised(Qt::WindowStates before);
    EventBinding m_onCreate;
    EventBinding m_onShow;
    EventBinding m_onDestroy;
    EventBinding m_onClose;

private:
    // The screen the window is shown on, or will be: the one its placement
    // centres it on, else the one it lies on, else the primary screen.
    QScreen* targetScreen() const;
    // The largest client area a window may have: its outer size, as the
    // designs count it, fits in the screen's available area.
    QSize largestClientSize() const;
    bool hasFixedSize() const;
    // Holds the window's size and its limits to the screen's available
    // area: a design asking for more than the screen shows would get a
    // window out of reach and a backing store of up to a gigabyte.
    void fitToScreen();
    // Moves the window, as little as it takes, so that its whole title bar
    // lies within the available area from top to bottom and at least half
    // of it from side to side: a design's place past the screen's edge
    // (there are 16384 pixels to every side) leaves no way to reach it.
    void keepReachable();
    void applyPosition();
    void applyBorder();
    bool belongsToMainWindow() const;
    void keepWithMainWindow();
    // The widgets Tab moves through, in the controls' TabOrder.
    QList<QWidget*> tabChain() const;
    void applyTabOrder();
    // Where the focus goes when the window is shown.
    void focusOnShow();

    void ignoreDesignVisible(bool) {}

    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons m_borderIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize);
    TPosition m_position = TPosition::poDesigned;
    TModalResult m_modalResult = TModalResult::mrNone;
    PictureIcon m_icon;
    QSize m_minimumClientSize{0, 0};
    bool m_destroyed = false;
    bool m_created = false;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace quilmo::platform
