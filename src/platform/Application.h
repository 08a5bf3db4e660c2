// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace quilmo::platform {

class TForm;

// The application object: title, the windows it creates and owns, the
// message loop, and the error box.
class TApplication : public QObject
{
    Q_OBJECT

public:
    TApplication();
    ~TApplication() override;

    void setTitle(const QString& title);
    // The program's full path.
    QString ExeName() const;
    TForm* MainForm() const;

    // Creates a window from its design; the first one becomes the main window.
    // A window whose design cannot be read is reported in the error box and
    // the result is false: the program cannot go on. (An error in the
    // window's OnCreate is reported and creation goes on.)
    template <typename T> bool CreateForm(T*& reference)
    {
        reference = new T(nullptr);
        // Only here is the window's class known: the application keeps what
        // it asks of the window, and needs no window class of its own.
        adoptForm({reference, reference, [form = reference] { form->Show(); },
                   [form = reference] { form->BeforeDestruction(); }});
        try {
            reference->create();
            return true;
        } catch (const std::exception& error) {
            ShowException(error);
            return false;
        }
    }
    // Shows the main window and runs the message loop until it closes.
    void Run();
    // Destroys the windows in the reverse order of their creation.
    void destroyForms();

    // The error box: caption the title, error icon, OK; a full stop is
    // appended when the text's last character sorts after it.
    void ShowException(const std::exception& error);
    void HandleException();

    // The long hint of the control a widget shows, or nothing when it shows
    // none. The controls, above the application object, register the reader.
    using ControlHintReader = std::optional<QString> (*)(const QWidget* widget);
    static void setControlHintReader(ControlHintReader reader);

    // The long hint of the control or command under the pointer.
    QString Hint() const { return m_hint; }
    void setHint(const QString& hint);

signals:
    void hintChanged(const QString& hint);

protected:
    // Follows the pointer: the long hint of the control it enters.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window the application owns, and what it asks of the window.
    struct OwnedForm
    {
        QPointer<QObject> object;
        TForm* form = nullptr;
        std::function<void()> show;
        std::function<void()> beforeDestruction;
    };
    void adoptForm(OwnedForm form);

    QString m_title;
    QString m_hint;
    OwnedForm m_mainForm;
    QList<OwnedForm> m_forms;
};

// The one application object; created by the program's main.
extern TApplication* Application;

// The text with a full stop appended when its last character sorts after the
// full stop (letters and digits do).
QString withFullStop(const QString& text);

} // namespace quilmo::platform
