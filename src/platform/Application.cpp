// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "Cp1250.h"
#include "Exception.h"
#include "GuardedCall.h"
#include "MessageDialog.h"
#include "ModuleRecords.h"
#include "PlatformStyle.h"
#include "PlatformTexts.h"
#include "RangeError.h"
#include "StringTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QToolButton>

namespace quilmo::platform {

TApplication* Application = nullptr;

namespace {

TApplication::ControlHintReader controlHintReader = nullptr;

} // namespace

QString withFullStop(const QString& text)
{
    if (text.isEmpty())
        return text;
    // "Sorts after the full stop" in the code page: a character the code page
    // cannot hold is a letter of some script, so it does too.
    const QChar last = text.back();
    const auto byte = unicodeToCp1250(last.unicode());
    if (!byte.has_value() || *byte > '.')
        return text + u'.';
    return text;
}

TApplication::TApplication()
{
    Application = this;
    setGuardedCallErrorHandler([this](const std::exception& error) { ShowException(error); });
    initProgramModule();
    installAccessibility();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new PlatformStyle);
    qApp->installEventFilter(this);
}

TApplication::~TApplication()
{
    destroyForms();
    if (Application == this) {
        Application = nullptr;
        setGuardedCallErrorHandler({});
    }
}

void TApplication::setTitle(const QString& title)
{
    // The caption of the error box; window captions stay exactly as their
    // designs give them, so the title is not Qt's display name (which Qt
    // appends to every caption).
    m_title = title;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

TForm* TApplication::MainForm() const
{
    return m_mainForm.object ? m_mainForm.form : nullptr;
}

void TApplication::adoptForm(OwnedForm form)
{
    m_forms.append(form);
    if (!m_mainForm.object)
        m_mainForm = form;
}

void TApplication::Run()
{
    if (!m_mainForm.object)
        return;
    m_mainForm.show();
    QApplication::exec();
}

void TApplication::destroyForms()
{
    while (!m_forms.isEmpty()) {
        const OwnedForm form = m_forms.takeLast();
        if (form.object)
            guardedCall(form.beforeDestruction);
        delete form.object.data();
    }
}

void TApplication::ShowException(const std::exception& error)
{
    // Errors of the core carry English texts; the user reads the current
    // module's wording of them.
    QString text;
    if (const auto* platformError = dynamic_cast<const Exception*>(&error))
        text = platformError->message();
    else if (dynamic_cast<const RangeError*>(&error) != nullptr)
        text = platformText(kErrRangeCheck);
    else if (const auto* formatError = dynamic_cast<const FormatError*>(&error))
        text = platformText(kErrInvalidFormat, QString::fromStdString(formatError->format()));
    else
        text = QString::fromUtf8(error.what());
    showMessageDialog(nullptr, withFullStop(text), m_title, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TApplication::setControlHintReader(ControlHintReader reader)
{
    controlHintReader = reader;
}

void TApplication::setHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged(hint);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Alt with a letter is a command key or nothing: a combination that no
    // command and no access key took never types its letter into a text.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty() &&
            key->text().front().isPrint())
            return true;
    }
    // A button's access key presses it at once. Qt presses it only after
    // 100 ms of animation, so an Enter typed right after Alt+A would close the
    // dialog before Add new ran, and a radio button chosen by its letter
    // would not yet be checked when OK read the group.
    if (event->type() == QEvent::Shortcut) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button != nullptr && !static_cast<QShortcutEvent*>(event)->isAmbiguous() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* button = qobject_cast<QToolButton*>(widget);
            button != nullptr && button->defaultAction() != nullptr) {
            setHint(button->defaultAction()->statusTip());
        } else {
            for (QWidget* w = widget; w != nullptr && controlHintReader != nullptr; w = w->parentWidget()) {
                if (const std::optional<QString> hint = controlHintReader(w)) {
                    setHint(*hint);
                    break;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quilmo::platform
