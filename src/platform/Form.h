#pragma once

#include "Control.h"
#include "DesignEnums.h"

#include <QIcon>
#include <QWidget>

class QEventLoop;

namespace quilmo::platform {

class TForm;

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
    Q_CLASSINFO("IgnoredDesignProperties",
                "PixelsPerInch,TextHeight,OldCreateOrder,FormStyle,WindowState,Scaled,AutoScroll")

public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Reads the window's design from the current resource module, then runs
    // OnCreate. Throws "Resource %s not found" when the module has no design
    // of this class.
    void create();
    // The class name as the designs know it ("TForm1").
    QString className() const;

    QString Caption() const { return widget()->windowTitle(); }
    void Show();
    void Hide();
    void Close();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result);
    // Runs OnDestroy while the whole window still exists; the application
    // calls it right before deleting the window.
    void BeforeDestruction();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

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
    EventBinding m_onCreate;
    EventBinding m_onShow;
    EventBinding m_onDestroy;
    EventBinding m_onClose;

private:
    void applyPosition();
    void applyBorder();
    void keepWithMainWindow();
    // The widgets Tab moves through, in the controls' TabOrder.
    QList<QWidget*> tabChain() const;
    void applyTabOrder();
    // Where the focus goes when the window is shown.
    void focusOnShow();

    QString m_borderStyle = QStringLiteral("bsSizeable");
    QStringList m_borderIcons = {"biSystemMenu", "biMinimize", "biMaximize"};
    QString m_position = QStringLiteral("poDesigned");
    TModalResult m_modalResult = TModalResult::mrNone;
    bool m_inModalLoop = false;
    bool m_keyPreview = false;
    bool m_destroyed = false;
    bool m_created = false;
    QEventLoop* m_modalLoop = nullptr;
};

// The frame a window adds around its client area, as the designs count it:
// their Width and Height are outer sizes.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 27;

} // namespace quilmo::platform
