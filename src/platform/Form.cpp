#include "Form.h"

#include "Application.h"
#include "ComCtrls.h"
#include "Exception.h"
#include "ModuleRecords.h"
#include "PlatformTexts.h"
#include "Reader.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>

namespace quilmo::platform {

FormWidget::FormWidget(TForm* form) : QWidget(nullptr, Qt::Window), m_form(form) {}

void FormWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_form->handleShow();
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_form->handleClose();
}

void FormWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TScreen::instance().formActivated(m_form);
    QWidget::changeEvent(event);
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, or else the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
            if (button->property("quilmoDefault").toBool() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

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
    m_destroyed = true;
    m_onDestroy.invoke(this);
}

QString TForm::className() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colons = name.lastIndexOf(u"::");
    return colons < 0 ? name : name.mid(colons + 2);
}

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
    applyPosition();
    setVisible(true);
    widget()->show();
    widget()->raise();
    widget()->activateWindow();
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

void TForm::setModalResult(TModalResult result)
{
    m_modalResult = result;
    if (result != TModalResult::mrNone && m_modalLoop != nullptr)
        m_modalLoop->quit();
}

TModalResult TForm::ShowModal()
{
    m_modalResult = TModalResult::mrNone;
    widget()->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    Show();
    if (m_modalResult == TModalResult::mrNone)
        loop.exec(QEventLoop::DialogExec);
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

void TForm::applyPosition()
{
    QWidget* window = widget();
    const QSize outer(bounds().width(), bounds().height());
    QRect area;
    if (isNamed(m_position, "poScreenCenter") || isNamed(m_position, "poDesktopCenter")) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    } else if (isNamed(m_position, "poMainFormCenter") || isNamed(m_position, "poOwnerFormCenter")) {
        TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
        if (main != nullptr && main != this && main->widget()->isVisible())
            area = main->widget()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (area.isValid()) {
        const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
        window->move(topLeft);
    }
}

void TForm::applyBorder()
{
    QWidget* window = widget();
    const bool visible = window->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    const bool tool = isNamed(m_borderStyle, "bsToolWindow") || isNamed(m_borderStyle, "bsSizeToolWin");
    if (tool || isNamed(m_borderStyle, "bsDialog"))
        flags = Qt::Dialog;
    if (isNamed(m_borderStyle, "bsNone")) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons.contains(u"biSystemMenu", Qt::CaseInsensitive)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (!tool && !isNamed(m_borderStyle, "bsDialog")) {
                if (m_borderIcons.contains(u"biMinimize", Qt::CaseInsensitive))
                    flags |= Qt::WindowMinimizeButtonHint;
                if (m_borderIcons.contains(u"biMaximize", Qt::CaseInsensitive) && isNamed(m_borderStyle, "bsSizeable"))
                    flags |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    window->setWindowFlags(flags);
    if (visible)
        window->show();
}

bool TForm::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    const QString& name = property.name;
    const DesignValue& value = property.value;
    QWidget* window = widget();
    if (isNamed(name, "Caption")) {
        window->setWindowTitle(stringValue(value));
    } else if (isNamed(name, "Left") || isNamed(name, "Top")) {
        QRect r = bounds();
        const int v = static_cast<int>(integerValue(value));
        isNamed(name, "Left") ? r.moveLeft(v) : r.moveTop(v);
        TControl::setBounds(r);
        window->move(r.topLeft());
    } else if (isNamed(name, "Width") || isNamed(name, "ClientWidth")) {
        const int v = static_cast<int>(integerValue(value));
        QRect r = bounds();
        r.setWidth(isNamed(name, "Width") ? v : v + kFrameWidth);
        TControl::setBounds(r);
        window->resize(r.width() - kFrameWidth, window->height());
    } else if (isNamed(name, "Height") || isNamed(name, "ClientHeight")) {
        const int v = static_cast<int>(integerValue(value));
        QRect r = bounds();
        r.setHeight(isNamed(name, "Height") ? v : v + kFrameHeight);
        TControl::setBounds(r);
        window->resize(window->width(), r.height() - kFrameHeight);
    } else if (isNamed(name, "Constraints.MinWidth")) {
        window->setMinimumWidth(qMax(0, static_cast<int>(integerValue(value)) - kFrameWidth));
    } else if (isNamed(name, "Constraints.MinHeight")) {
        window->setMinimumHeight(qMax(0, static_cast<int>(integerValue(value)) - kFrameHeight));
    } else if (isNamed(name, "BorderStyle")) {
        m_borderStyle = identifierValue(value);
        applyBorder();
    } else if (isNamed(name, "BorderIcons")) {
        m_borderIcons = setValue(value);
        applyBorder();
    } else if (isNamed(name, "Position")) {
        m_position = identifierValue(value);
    } else if (isNamed(name, "Icon")) {
        // Every size of the icon theme, so task bars and switchers never scale up.
        static const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        window->setWindowIcon(iconFromData(pictureData(value, context), sizes));
    } else if (isNamed(name, "KeyPreview")) {
        m_keyPreview = booleanValue(value);
    } else if (isNamed(name, "OnCreate")) {
        m_onCreate = EventBinding::bind(context.root, identifierValue(value), "QObject*");
    } else if (isNamed(name, "OnShow")) {
        m_onShow = EventBinding::bind(context.root, identifierValue(value), "QObject*");
    } else if (isNamed(name, "OnDestroy")) {
        m_onDestroy = EventBinding::bind(context.root, identifierValue(value), "QObject*");
    } else if (isNamed(name, "OnClose")) {
        m_onClose = EventBinding::bind(context.root, identifierValue(value), "QObject*");
    } else if (isNamed(name, "Visible")) {
        // A window is shown by the program, never by reading its design.
        booleanValue(value);
    } else {
        static const QStringList ignored = {"PixelsPerInch", "TextHeight", "OldCreateOrder", "FormStyle",
                                            "WindowState", "Scaled", "AutoScroll"};
        if (ignored.contains(name, Qt::CaseInsensitive))
            return true;
        return TWinControl::setDesignProperty(property, context);
    }
    return true;
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    const bool fixed = !isNamed(m_borderStyle, "bsSizeable") && !isNamed(m_borderStyle, "bsSizeToolWin");
    if (fixed)
        widget()->setFixedSize(bounds().width() - kFrameWidth, bounds().height() - kFrameHeight);
    else
        widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    alignControls();
    bindComponents();
}

} // namespace quilmo::platform
