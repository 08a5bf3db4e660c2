#pragma once

#include "Application.h"
#include "Form.h"
#include "MessageBox.h"

#include <QApplication>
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
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool mainWindowBlocked = false;
};

// Answers the message boxes shown while it lives, one answer each, in
// order, the moment each box shows, and keeps what each box showed. The
// answers are MessageBox's (IDOK, IDYES...). A box beyond the answers, or
// one without the answer's button, fails the test and is closed, so it
// cannot hang the test.
class ModalBoxAnswerer : public QObject
{
public:
    explicit ModalBoxAnswerer(const QList<int>& answers) : m_answers(answers)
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
            // A box shows before its modal loop starts; a click now would
            // close it with no loop to end, so the answer waits for the loop.
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                QTimer::singleShot(0, this, [this, box = QPointer<QMessageBox>(box)] { answer(box); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void answer(QMessageBox* box)
    {
        if (box == nullptr || !box->isVisible())
            return;
        const qsizetype index = m_shown.size();
        m_shown.append({box->windowTitle(), box->text(), box->icon(), isMainWindowBlocked()});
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

    bool isMainWindowBlocked() const
    {
        using quilmo::platform::Application;
        if (Application == nullptr || Application->MainForm() == nullptr)
            return false;
        QWindow* window = Application->MainForm()->widget()->windowHandle();
        return window != nullptr && m_blockedWindows.contains(window);
    }

    QList<int> m_answers;
    QList<ShownBox> m_shown;
    // Blocked by a modal window since the answerer was made.
    QSet<QObject*> m_blockedWindows;
};

// Runs the action and answers the message boxes it shows (see
// ModalBoxAnswerer); returns what they showed. A box's modal loop runs
// inside the call that shows it, so most boxes have come and gone when the
// action returns; one the action leaves to a queued call is waited for,
// until there have been as many boxes as answers or five seconds passed.
inline QList<ShownBox> boxesAnswered(const QList<int>& answers, const std::function<void()>& action)
{
    ModalBoxAnswerer answerer(answers);
    action();
    // Too few boxes show in the result, which the test checks.
    static_cast<void>(QTest::qWaitFor([&] { return answerer.shown().size() >= answers.size(); }, 5000));
    return answerer.shown();
}
