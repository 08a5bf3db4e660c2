// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Application.h"
#include "Exception.h"
#include "ModuleRecords.h"
#include "PlatformTexts.h"
#include "Reader.h"
#include "Screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace quilmo::platform {

namespace {

// Controls without a place in the tab order come last, in design order.
int tabOrder(const TControl* control)
{
    return control->tabOrder() < 0 ? std::numeric_limits<int>::max() : control->tabOrder();
}

// The widgets that take the focus by Tab, in the controls' tab order: a
// container's controls in their place, a control's own widget or else the
// widgets it is made of (the buttons of a radio group).
void collectTabChain(const TWinControl* container, QList<QWidget*>& chain)
{
    // The sort has to be stable: controls with equal orders, among them those without one, then
    // stay in design order.
    QList<TControl*> controls = container->controls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TControl* a, const TControl* b) { return tabOrder(a) < tabOrder(b); });
    for (const TControl* control : std::as_const(controls)) {
        const auto* inner = qobject_cast<const TWinControl*>(control);
        // A container with controls adds what is inside it and never its own widget. An empty one
        // is treated like a plain control.
        if (inner != nullptr && !inner->controls().isEmpty()) {
            collectTabChain(inner, chain);
            continue;
        }
        QWidget* widget = control->widget();
        if (widget->focusPolicy() & Qt::TabFocus) {
            chain.append(widget);
            continue;
        }
        // Reached when the control's own widget refuses Tab. Just its direct children are tried,
        // so parts nested deeper do not enter the chain.
        for (QWidget* part : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->focusPolicy() & Qt::TabFocus)
                chain.append(part);
        }
    }
}

} // namespace

QString designClassName(const QMetaObject* type)
{
    // Cuts after the last "::", so nested namespaces go too: in "quilmo::TForm1" it is found at 6
    // and the name starts at 8. A name without one is returned whole.
    const QString name = QString::fromLatin1(type->className());
    const qsizetype colons = name.lastIndexOf(u"::");
    return colons < 0 ? name : name.mid(colons + 2);
}

FormWidget::FormWidget(TForm* form) : QWidget(nullptr, Qt::Window), m_form(form) {}

void FormWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and must not run OnShow again.
    if (!event->spontaneous())
        m_form->handleShow();
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // Accepted before the form hears of it, so an OnClose handler cannot keep the window open.
    event->accept();
    m_form->handleClose();
}

void FormWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TScreen::instance().formActivated(m_form);
    if (event->type() == QEvent::WindowStateChange)
        m_form->followMinimised(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    QWidget::changeEvent(event);
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, or else the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning after the click keeps one key press from also reaching the default button.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        // The search goes through nested containers as well. The first marked button that is
        // visible and enabled takes the key; when there is none, Enter gets Qt's ordinary
        // handling.
        for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
            if (button->property("quilmoDefault").toBool() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

// The widget receives the form's address before any base of the form is constructed, so
// FormWidget's constructor may store the pointer but must not call through it. The form is listed
// with the screen from here until its destructor.
TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWidget(this))
{
    setVisible(false);
    TScreen::instance().addForm(this);
}

TForm::~TForm()
{
    TScreen::instance().removeForm(this);
}

void TForm::BeforeDestruction()
{
    // A window that was never built from its design has nothing to finish.
    if (m_destroyed || !m_created)
        return;
    // Set before the handler runs, so a second call, even one made from inside OnDestroy, returns
    // at once.
    m_destroyed = true;
    m_onDestroy.invoke(this);
}

QString TForm::className() const
{
    return designClassName(metaObject());
}

// The lookup uses the run-time class, so this must be called on the finished object: from TForm's
// own constructor the name would be "TForm". The created mark is set after a complete read and
// before OnCreate. If the read throws, the mark stays false and BeforeDestruction will not run
// OnDestroy.
void TForm::create()
{
    const ModuleHandle module = FindResourceHInstance(HInstance());
    QByteArray design;
    if (!ResourceModules::instance().findResource(module, className(), &design))
        throw Exception(platformText(kErrResourceNotFound, className()));
    TReader reader(design, module);
    reader.ReadRootComponent(this);
    m_created = true;
    m_onCreate.invoke(this);
}

void TForm::Show()
{
    // Read before anything is shown, because showing changes the answer. A window that is already
    // visible is raised and activated, but its focus stays where it is.
    const bool hidden = !widget()->isVisible();
    keepWithMainWindow();
    // The order matters: centring needs the final size, and the reachability check has to correct
    // whatever place the centring chose.
    fitToScreen();
    applyPosition();
    keepReachable();
    setVisible(true);
    widget()->show();
    widget()->raise();
    widget()->activateWindow();
    if (hidden)
        focusOnShow();
}

bool TForm::belongsToMainWindow() const
{
    const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    return main != nullptr && main != this;
}

void TForm::followMinimised(Qt::WindowStates before)
{
    // The windows minimise and come back as one program: a modal window
    // minimised alone would leave the main window on screen, taking no
    // keys, with nothing to bring the modal one back.
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main == nullptr)
        return;
    QWidget* window = widget();
    if (main != this) {
        if (window->isMinimized() && QApplication::activeModalWidget() == window &&
            !main->widget()->isMinimized())
            main->widget()->showMinimized();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!before.testFlag(Qt::WindowMinimized) || window->isMinimized() || modal == nullptr || modal == window)
        return;
    if (modal->isMinimized())
        modal->showNormal();
    modal->raise();
    modal->activateWindow();
}

void TForm::keepWithMainWindow()
{
    // Every other window belongs to the main window (transient for it), so
    // the desktop keeps it above the main window and never minimises or
    // hides it apart from it.
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main == nullptr || main == this)
        return;
    QWidget* window = widget();
    // The desktop only keeps dialogs with the window they belong to: a
    // window read before the main one existed becomes one now.
    if (window->windowType() == Qt::Window)
        applyBorder();
    window->winId();
    main->widget()->winId();
    if (window->windowHandle() != nullptr)
        window->windowHandle()->setTransientParent(main->widget()->windowHandle());
}

QList<QWidget*> TForm::tabChain() const
{
    QList<QWidget*> chain;
    collectTabChain(this, chain);
    return chain;
}

void TForm::applyTabOrder()
{
    const QList<QWidget*> chain = tabChain();
    // Links neighbours from front to back: A, B, C becomes A to B, then B to C. Each call builds
    // on the one before, so the direction must stay. A chain of one or none changes nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm::focusOnShow()
{
    const QList<QWidget*> chain = tabChain();
    const auto available = [this](QWidget* candidate) {
        // Visibility is asked relative to the window, so a control hidden by its own container is
        // passed over whatever the state of the window itself.
        return candidate != nullptr && candidate->isEnabled() && candidate->isVisibleTo(widget());
    };
    // The control that had the focus when the window was hidden keeps it;
    // when it is gone (a design read again rebuilds a radio group's items),
    // the first control in tab order takes it.
    QWidget* target = widget()->focusWidget();
    if (!chain.contains(target) || !available(target))
        target = nullptr;
    // Runs only when the earlier focus was rejected, and stops at the first usable widget. If
    // there is none the focus is left alone.
    for (qsizetype i = 0; target == nullptr && i < chain.size(); ++i) {
        if (available(chain[i]))
            target = chain[i];
    }
    if (target == nullptr)
        return;
    // In a radio group the focus is on the chosen item, where the arrow
    // keys change the choice.
    if (auto* radio = qobject_cast<QRadioButton*>(target); radio != nullptr && radio->group() != nullptr) {
        if (QAbstractButton* chosen = radio->group()->checkedButton())
            target = chosen;
    }
    // The Tab reason makes widgets react as if the user had tabbed in; a line edit, for one,
    // selects its text.
    target->setFocus(Qt::TabFocusReason);
}

void TForm::Hide()
{
    setVisible(false);
    widget()->hide();
}

void TForm::Close()
{
    widget()->close();
}

// Storing mrNone never ends the loop. Outside ShowModal there is no loop and the value is just
// kept.
void TForm::setModalResult(TModalResult result)
{
    m_modalResult = result;
    if (result != TModalResult::mrNone && m_modalLoop != nullptr)
        m_modalLoop->quit();
}

TModalResult TForm::ShowModal()
{
    m_modalResult = TModalResult::mrNone;
    // Qt applies a change of modality when a window is next shown, so it is set before Show and
    // reset after Hide.
    widget()->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    Show();
    // An OnShow handler may already have set a result or closed the window during Show. Its quit()
    // came before exec() and would be lost, so the loop must not start then: a Close in OnShow
    // leaves mrCancel and goes straight on.
    if (m_modalResult == TModalResult::mrNone)
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local object. The pointer is cleared before it goes out of scope so that a
    // later setModalResult or close cannot reach it.
    m_modalLoop = nullptr;
    Hide();
    widget()->setWindowModality(Qt::NonModal);
    if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this)
        Application->MainForm()->widget()->activateWindow();
    return m_modalResult;
}

void TForm::handleShow()
{
    m_onShow.invoke(this);
}

void TForm::handleClose()
{
    // The handler runs before the result is looked at, so it can choose one itself. A result still
    // at mrNone becomes mrCancel, which tells ShowModal's caller that the window was closed
    // without an answer. Closing the main window also ends the application.
    m_onClose.invoke(this);
    setVisible(false);
    if (m_modalLoop != nullptr) {
        if (m_modalResult == TModalResult::mrNone)
            m_modalResult = TModalResult::mrCancel;
        m_modalLoop->quit();
    }
    if (Application != nullptr && Application->MainForm() == this)
        QCoreApplication::quit();
}

QScreen* TForm::targetScreen() const
{
    switch (m_position) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        return QGuiApplication::primaryScreen();
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
        TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
        if (main != nullptr && main != this && main->widget()->isVisible())
            return main->widget()->screen();
        return QGuiApplication::primaryScreen();
    }
    default:
        break;
    }
    const QWidget* window = widget();
    // The centre is tried first and the top-left corner second. On a single 1920 by 1080 screen, a
    // client area 5000 wide at x 100 has its centre at x 2599, on no screen, so the corner
    // decides.
    for (const QPoint point : {window->geometry().center(), window->pos()}) {
        if (QScreen* screen = QGuiApplication::screenAt(point))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QSize TForm::largestClientSize() const
{
    const QScreen* screen = targetScreen();
    // With no screen to measure, the general extent limit applies instead.
    if (screen == nullptr)
        return QSize(kMaxExtent, kMaxExtent);
    const QSize available = screen->availableGeometry().size();
    // An available area of 1920 by 1040 allows a client area of 1912 by 1013. An area smaller than
    // the frame gives 0, not a negative size.
    return QSize(qMax(0, available.width() - kFrameWidth), qMax(0, available.height() - kFrameHeight));
}

bool TForm::hasFixedSize() const
{
    return m_borderStyle != TFormBorderStyle::bsSizeable && m_borderStyle != TFormBorderStyle::bsSizeToolWin;
}

void TForm::fitToScreen()
{
    QWidget* window = widget();
    const QSize largest = largestClientSize();
    // The minimum is lowered first, because Qt never resizes a widget below it and the resize at
    // the end would otherwise stop short. The maximum is lowered for fixed-size windows alone;
    // others keep theirs.
    window->setMinimumSize(window->minimumSize().boundedTo(largest));
    if (hasFixedSize())
        window->setMaximumSize(window->maximumSize().boundedTo(largest));
    window->resize(window->size().boundedTo(largest));
}

void TForm::keepReachable()
{
    const QScreen* screen = targetScreen();
    if (screen == nullptr)
        return;
    QWidget* window = widget();
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size() + QSize(kFrameWidth, kFrameHeight);
    const QPoint at = window->pos();
    // Half the outer width may hang over either side. For an outer width of 408 on an area from 0
    // to 1919, x is held between -204 and 1716, so 204 pixels stay in view. QRect's right and
    // bottom are the last pixels inside, hence the + 1.
    const int half = outer.width() / 2;
    window->move(qBound(area.left() - half, at.x(), area.right() + 1 - half),
                 qBound(area.top(), at.y(), area.bottom() + 1 - kFrameHeight));
}

void TForm::applyPosition()
{
    QWidget* window = widget();
    const QSize outer = window->size() + QSize(kFrameWidth, kFrameHeight);
    // Stays invalid for the positions that do not centre, and the window is then not moved.
    QRect area;
    if (m_position == TPosition::poScreenCenter || m_position == TPosition::poDesktopCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    } else if (m_position == TPosition::poMainFormCenter || m_position == TPosition::poOwnerFormCenter) {
        TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
        if (main != nullptr && main != this && main->widget()->isVisible())
            area = main->widget()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (area.isValid()) {
        // A main window at (100, 100) of 800 by 600 puts an outer size of 400 by 300 at (300,
        // 250). A window larger than the area gets a corner outside it, which keepReachable
        // corrects afterwards in Show.
        const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2,
                             area.y() + (area.height() - outer.height()) / 2);
        window->move(topLeft);
    }
}

void TForm::applyBorder()
{
    QWidget* window = widget();
    const bool visible = window->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    const bool tool =
        m_borderStyle == TFormBorderStyle::bsToolWindow || m_borderStyle == TFormBorderStyle::bsSizeToolWin;
    const bool dialog = m_borderStyle == TFormBorderStyle::bsDialog;
    // A tool window has a close box only; on Windows it is a tool window
    // there too, with its small title bar. Other desktops have no such look
    // and treat a utility window as a palette, not as the dialog it is (not
    // centred, not kept with the main window), so there it is a dialog.
    // Every other window but the main one is a dialog, so the desktop keeps
    // it with the main window (transient for it); it keeps its minimise box.
#ifdef Q_OS_WIN
    constexpr bool kToolWindowLook = true;
#else
    constexpr bool kToolWindowLook = false;
#endif
    if (tool && kToolWindowLook)
        flags = Qt::Tool;
    else if (tool || dialog || belongsToMainWindow())
        flags = Qt::Dialog;
    if (m_borderStyle == TFormBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons.testFlag(biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (!tool && !dialog) {
                if (m_borderIcons.testFlag(biMinimize))
                    flags |= Qt::WindowMinimizeButtonHint;
                if (m_borderIcons.testFlag(biMaximize) && m_borderStyle == TFormBorderStyle::bsSizeable)
                    flags |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    window->setWindowFlags(flags);
    if (visible)
        window->show();
}

// The value is bounded as it goes into the bounds, and the widget is moved to what the bounds then
// hold, so both agree on the place.
void TForm::setDesignLeft(qint64 left)
{
    const QRect r = bounds();
    TControl::setBounds(boundedRect(left, r.y(), r.width(), r.height()));
    widget()->move(bounds().topLeft());
}

void TForm::setDesignTop(qint64 top)
{
    const QRect r = bounds();
    TControl::setBounds(boundedRect(r.x(), top, r.width(), r.height()));
    widget()->move(bounds().topLeft());
}

// The bounds keep the outer width even when the screen forces a narrower widget, and
// anchorClientSize depends on that. A width of 408 gives a client width of 400. The height passed
// on is the widget's present one, since the height in the bounds includes the frame.
void TForm::setDesignWidth(qint64 width)
{
    const QRect r = bounds();
    TControl::setBounds(boundedRect(r.x(), r.y(), width, r.height()));
    widget()->resize(qMin(bounds().width() - kFrameWidth, largestClientSize().width()), widget()->height());
}

void TForm::setDesignHeight(qint64 height)
{
    const QRect r = bounds();
    TControl::setBounds(boundedRect(r.x(), r.y(), r.width(), height));
    widget()->resize(widget()->width(), qMin(bounds().height() - kFrameHeight, largestClientSize().height()));
}

void TForm::setClientWidth(qint64 width)
{
    // Bounded before the frame is added, so an extreme value cannot overflow the sum.
    setDesignWidth(boundedExtent(width) + kFrameWidth);
}

void TForm::setClientHeight(qint64 height)
{
    setDesignHeight(boundedExtent(height) + kFrameHeight);
}

void TForm::setMinimumOuterWidth(qint64 width)
{
    // The field remembers the design's minimum without the screen's limit, which is applied to the
    // widget alone. An outer minimum of 308 is kept as 300; one below the frame's 8 becomes 0 and
    // reads back as 8.
    m_minimumClientSize.setWidth(qMax(0, boundedExtent(width) - kFrameWidth));
    widget()->setMinimumWidth(qMin(m_minimumClientSize.width(), largestClientSize().width()));
}

void TForm::setMinimumOuterHeight(qint64 height)
{
    m_minimumClientSize.setHeight(qMax(0, boundedExtent(height) - kFrameHeight));
    widget()->setMinimumHeight(qMin(m_minimumClientSize.height(), largestClientSize().height()));
}

void TForm::setBorderStyle(TFormBorderStyle style)
{
    // Style and icons both feed the same flags, and each setter rebuilds them from the two stored
    // values, so a design may give them in either order.
    m_borderStyle = style;
    applyBorder();
}

void TForm::setBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    applyBorder();
}

bool TForm::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "Icon")) {
        // Every size of the icon theme, so task bars and switchers never scale up.
        static const QList<QSize> sizes = {{16, 16}, {24, 24},   {32, 32},  {48, 48},
                                           {64, 64}, {128, 128}, {256, 256}};
        widget()->setWindowIcon(m_icon.read(pictureData(property.value, context), sizes));
        return true;
    }
    // The chain stops at the first call that returns true, and names not taken here go on to the
    // base class.
    return EventBinding::bindEvent(m_onCreate, "OnCreate", property, context) ||
           EventBinding::bindEvent(m_onShow, "OnShow", property, context) ||
           EventBinding::bindEvent(m_onDestroy, "OnDestroy", property, context) ||
           EventBinding::bindEvent(m_onClose, "OnClose", property, context) ||
           TWinControl::setDesignProperty(property, context);
}

// Runs after a read and may run again for a later one. Sizes are settled before the controls are
// aligned, and the fields are bound last, so an exception for a missing component comes when the
// layout is already done.
void TForm::Loaded()
{
    TWinControl::Loaded();
    if (hasFixedSize()) {
        const QSize designed(bounds().width() - kFrameWidth, bounds().height() - kFrameHeight);
        widget()->setFixedSize(designed.boundedTo(largestClientSize()));
    } else {
        // Lifts the limit that setFixedSize left if an earlier read gave the window a fixed size.
        widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    fitToScreen();
    keepReachable();
    alignControls();
    applyTabOrder();
    bindPublishedFields();
}

QSize TForm::anchorClientSize() const
{
    // A window made without a design has only its widget's size.
    if (bounds().isEmpty())
        return TWinControl::anchorClientSize();
    // Taken from the bounds and not from the widget, which the screen may have held smaller: 408
    // by 327 gives 400 by 300.
    return QSize(bounds().width() - kFrameWidth, bounds().height() - kFrameHeight);
}

void TForm::bindPublishedFields()
{
    struct Binding
    {
        QMetaProperty field;
        QObject* component;
    };
    QList<Binding> bindings;
    const QMetaObject* windowClass = metaObject();
    // Every field is checked before any is set: a design that fails leaves
    // the fields as they were.
    for (int i = TForm::staticMetaObject.propertyCount(); i < windowClass->propertyCount(); ++i) {
        const QMetaProperty field = windowClass->property(i);
        const QMetaType type = field.metaType();
        const QMetaObject* fieldClass = type.metaObject();
        if (!(type.flags() & QMetaType::PointerToQObject) || fieldClass == nullptr)
            continue;
        // The cast gives null both for a name that was not found and for a component of another
        // class, so one test covers the two errors.
        QObject* component = fieldClass->cast(findComponent(QString::fromLatin1(field.name())));
        if (component == nullptr)
            throw Exception(platformText(kErrFieldNotBound, QString::fromLatin1(field.name()),
                                         designClassName(fieldClass)));
        bindings.append({field, component});
    }
    // The variant copies the pointer stored at this address and carries the field's exact pointer
    // type, so the write needs no conversion.
    for (const Binding& binding : bindings)
        binding.field.write(this, QVariant(binding.field.metaType(), &binding.component));
}

} // namespace quilmo::platform
