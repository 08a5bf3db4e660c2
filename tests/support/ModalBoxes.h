// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Application.h"
#include "Form.h"
#include "MessageBox.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

// What a message box showed when it was answered.
struct ShownBox
{
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // captions, as the box lays them out
    bool owned = false;  // the box has an owner window
    bool mainWindowBlocked = false;
};

// What the user does in a modal window other than a message box (a dialog),
// run once the window's modal loop runs. It is to end the window.
using DialogAnswer = std::function<void(QWidget* dialog)>;

// Answers the modal windows shown while it lives, the moment each shows, so
// that nothing waits for them: the message boxes one answer each, in order,
// keeping what each box showed; any other modal window by the dialog answer.
// The answers are MessageBox's (IDOK, IDYES...). A box beyond the answers,
// one without the answer's button, a dialog with no dialog answer and one
// the answer leaves open fail the test and are closed, so they cannot hang
// the test. Boxes shown while no main window exists yet, as at start-up, are
// answered the same.
class ModalBoxAnswerer : public QObject
{
public:
    explicit ModalBoxAnswerer(const QList<int>& answers, DialogAnswer dialogAnswer = {})
        : m_answers(answers), m_dialogAnswer(std::move(dialogAnswer))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    const QList<ShownBox>& shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowBlocked:
            m_blockedWindows.insert(watched);
            break;
        case QEvent::WindowUnblocked:
            m_blockedWindows.remove(watched);
            break;
        case QEvent::Show:
            // A window shows before its modal loop starts; an answer now
            // would end it with no loop to end, so the answer waits for the
            // loop.
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                QTimer::singleShot(0, this, [this, box = QPointer<QMessageBox>(box)] { answerBox(box); });
            else if (auto* window = qobject_cast<QWidget*>(watched); isModalWindow(window)) {
                const int showing = ++m_dialogShowings[window];
                QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window), showing] {
                    answerDialog(window, showing);
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isModalWindow(const QWidget* widget)
    {
        return widget != nullptr && widget->isWindow() && widget->windowModality() != Qt::NonModal;
    }

    void answerBox(QMessageBox* box)
    {
        if (box == nullptr || !box->isVisible())
            return;
        box->grab(); // laid out and painted, as the user sees it
        QStringList buttons;
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        const qsizetype index = m_shown.size();
        m_shown.append({box->windowTitle(), box->text(), box->textFormat(), box->icon(), buttons,
                        box->parentWidget() != nullptr, isMainWindowBlocked()});
        QPushButton* button = nullptr;
        if (index < m_answers.size())
            button = box->findChild<QPushButton*>(QStringLiteral("answer%1").arg(m_answers[index]));
        if (button != nullptr) {
            button->click();
            return;
        }
        const QString message = index < m_answers.size()
                                    ? QStringLiteral("the box '%1' has no button for answer %2")
                                          .arg(box->text())
                                          .arg(m_answers[index])
                                    : QStringLiteral("unexpected message box '%1'").arg(box->text());
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        box->reject();
    }

    // The answer may end the dialog for good: the pointer follows it.
    void answerDialog(const QPointer<QWidget>& dialog, int showing)
    {
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (!m_dialogAnswer) {
            closeFailing(dialog, QStringLiteral("unexpected dialog '%1'"));
            return;
        }
        m_dialogAnswer(dialog);
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // A dialog ends once control is back in its modal loop, and only
        // then hides: no event tells that it will not, so a deadline stands
        // in for one.
        QTimer::singleShot(5000, this, [this, dialog, showing] {
            if (dialog != nullptr && dialog->isVisible() && m_dialogShowings.value(dialog) == showing)
                closeFailing(dialog, QStringLiteral("the dialog '%1' stayed open after the answer"));
        });
    }

    static void closeFailing(QWidget* dialog, const QString& message)
    {
        QTest::qFail(qPrintable(message.arg(dialog->windowTitle())), __FILE__, __LINE__);
        dialog->close();
    }

    bool isMainWindowBlocked() const
    {
        using quilmo::platform::Application;
        if (Application == nullptr || Application->MainForm() == nullptr)
            return false;
        QWindow* window = Application->MainForm()->widget()->windowHandle();
        return window != nullptr && m_blockedWindows.contains(window);
    }

    QList<int> m_answers;
    DialogAnswer m_dialogAnswer;
    QList<ShownBox> m_shown;
    // Blocked by a modal window since the answerer was made.
    QSet<QObject*> m_blockedWindows;
    // How often each dialog has shown, to tell one showing from the next.
    QHash<QObject*, int> m_dialogShowings;
};

// Runs the action and answers the modal windows it shows (see
// ModalBoxAnswerer); returns what the message boxes showed. A window's modal
// loop runs inside the call that shows it, so most boxes have come and gone
// when the action returns; one the action leaves to a queued call is waited
// for, until there have been as many boxes as answers or five seconds
// passed. With no answers, any box fails the test.
inline QList<ShownBox> boxesAnswered(const QList<int>& answers, const std::function<void()>& action,
                                     const DialogAnswer& dialogAnswer = {})
{
    ModalBoxAnswerer answerer(answers, dialogAnswer);
    action();
    // Too few boxes show in the result, which the test checks.
    static_cast<void>(QTest::qWaitFor([&] { return answerer.shown().size() >= answers.size(); }, 5000));
    return answerer.shown();
}

inline QStringList textsOf(const QList<ShownBox>& boxes)
{
    QStringList texts;
    for (const ShownBox& box : boxes)
        texts << box.text;
    return texts;
}
