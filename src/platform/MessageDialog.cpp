// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageDialog.h"

#include "PlatformTexts.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace quilmo::platform {

namespace {

// A box's buttons answer to a letter, pressed alone or with Alt: the one a
// caption marks with '&', else its first letter.
QString withAccessKey(const QString& caption)
{
    if (caption.contains(u'&'))
        return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i].isLetterOrNumber())
            return caption.left(i) + u'&' + caption.mid(i);
    }
    return caption;
}

// Runs a box that blocks no window, as one with no owner (or a hidden one)
// must not: it stands over the window the user raised it from, centred on
// it and kept above it by the desktop (transient for it), as an owned box
// stands over its owner.
void runUnowned(QMessageBox& box)
{
    QWidget* over = QApplication::activeWindow();
    if (over != nullptr && over->isVisible() && over->windowHandle() != nullptr) {
        box.winId();
        box.windowHandle()->setTransientParent(over->windowHandle());
        box.adjustSize();
        const QRect frame = over->frameGeometry();
        box.move(frame.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec(QEventLoop::DialogExec);
}

} // namespace

int showMessageDialog(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    const bool ownerShown = owner != nullptr && owner->isVisible();
    QMessageBox box(ownerShown ? owner : nullptr);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText); // module texts are data: no HTML, no pictures loaded
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice
    {
        int answer;
        quint16 caption;
        QMessageBox::ButtonRole role;
    };
    QList<Choice> choices;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        choices = {{IDOK, kTextOk, QMessageBox::AcceptRole},
                   {IDCANCEL, kTextCancel, QMessageBox::RejectRole}};
        break;
    case MB_YESNO:
        choices = {{IDYES, kTextYes, QMessageBox::YesRole}, {IDNO, kTextNo, QMessageBox::NoRole}};
        break;
    default:
        choices = {{IDOK, kTextOk, QMessageBox::AcceptRole}};
    }
    QList<QPushButton*> buttons;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(withAccessKey(platformText(choice.caption)), choice.role);
        button->setObjectName(QStringLiteral("answer%1").arg(choice.answer));
        buttons.append(button);
    }
    const int defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);
    box.setEscapeButton(buttons.size() == 1 ? buttons[0] : buttons[1]);
    // The box blocks its owner alone: with no owner, or a hidden one, the
    // main window stays usable.
    if (ownerShown) {
        box.setWindowModality(Qt::WindowModal);
        box.exec();
    } else {
        runUnowned(box);
    }
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return choices[i].answer;
    }
    return choices.size() == 1 ? IDOK : choices[1].answer;
}

} // namespace quilmo::platform
