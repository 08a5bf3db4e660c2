// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "LinkOpener.h"
#include "ModalBoxes.h"
#include "RegisterControls.h"
#include "StandardClasses.h"
#include "Unit1.h"
#include "about.h"
#include "reinit.h"

#include <QPushButton>
#include <QTest>

#include <functional>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// Shows the dialog modally, runs `action` once it is up and has the focus,
// and returns how the dialog ended. A dialog the action leaves open, or a
// message box on the way, fails the test.
TModalResult showAndThen(const std::function<void()>& action)
{
    // Stays mrNone unless ShowModal returns, so a dialog that never ended cannot pass for one
    // closed by a button.
    TModalResult ended = TModalResult::mrNone;
    // The empty list says that no message box is expected. The action has to go in as a callback,
    // because ShowModal does not return until the dialog is closed.
    boxesAnswered(
        {}, [&] { ended = About_Form->ShowModal(); },
        [&](QWidget*) {
            // Key events are sent to the focus widget, which exists only in an active window. If
            // the wait fails, QVERIFY leaves just this lambda and the action is not run.
            QVERIFY(QTest::qWaitForWindowActive(About_Form->widget()));
            action();
        });
    return ended;
}

} // namespace

// Checks the About dialog against its design, the ways to close it and its two links. The tests
// share one About_Form and one Form1, so what one test changes, such as the link's colour, is what
// the next one finds. Clicked links are recorded in m_opened instead of being opened.
class AboutFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test and data row, so a size of 1 means one request from that test alone.
    void init() { m_opened.clear(); }
    // The installed opener captures this object, so it is taken out before the object goes away.
    void cleanupTestCase() { setLinkOpener({}); }

    // Qt Test runs the slots in the order they are declared. This one and the next expect the link
    // still in its design's red, which showing the dialog changes, so they have to stay ahead of
    // the tests that show it.
    void builtFromItsDesign();
    void showingCentresItAndTurnsTheLinkBlue();
    void everyWayOfClosingEndsTheModalLoop_data();
    void everyWayOfClosingEndsTheModalLoop();
    void creditLineStartsAMailMessage();
    void webLinkOpensWithTheDialogAsOwner();
    void rereadKeepsComponentsAndHandlers();

private:
    QList<LinkRequest> m_opened;
};

void AboutFormTest::initTestCase()
{
    // Both registrations come before CreateForm, which builds the forms' components.
    registerStandardClasses();
    registerControls();
    setLinkOpener([this](const LinkRequest& request) { m_opened.append(request); });
    Application->CreateForm(Form1);
    Application->CreateForm(About_Form);
    // Checked here because the tests use the components without testing for null.
    QVERIFY(About_Form->URLLabel1 != nullptr);
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1->widget()));
}

void AboutFormTest::builtFromItsDesign()
{
    QCOMPARE(About_Form->Caption(), QStringLiteral("About..."));
    QCOMPARE(About_Form->widget()->size(), QSize(184, 160));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(About_Form->widget()->minimumSize(), About_Form->widget()->maximumSize());
    // Creating the form must not show it; that is left to ShowModal.
    QVERIFY(!About_Form->widget()->isVisible());

    // The icon and the logo at their own sizes.
    QCOMPARE(About_Form->Image1->picture().size(), QSize(32, 32));
    QCOMPARE(About_Form->Image2->picture().size(), QSize(90, 21));
    QCOMPARE(About_Form->Label2->Caption(), QStringLiteral("version 2.0"));

    TDRLabel* credit = About_Form->DRLabel1;
    QCOMPARE(credit->Caption(), QStringLiteral("Created by Ostran"));
    QCOMPARE(credit->widget()->toolTip(), QStringLiteral("Click to mail me..."));
    QCOMPARE(credit->font().name, QStringLiteral("Verdana"));
    QCOMPARE(credit->Deep(), 1);
    QCOMPARE(credit->Blink(), TDRBlink::blNone);
    QCOMPARE(credit->ShadowColor(), clBtnHighlight);
    QCOMPARE(credit->color(), clBtnFace);

    TURLLabel* link = About_Form->URLLabel1;
    QCOMPARE(link->Caption(), QStringLiteral("http://example.org/software"));
    QCOMPARE(link->URL(), QStringLiteral("example.org/software"));
    // The font keeps the design's red although ColorNormal is blue, since the dialog has not been
    // shown yet.
    QCOMPARE(link->font().color, clRed);
    QVERIFY(link->widget()->font().underline());
    QCOMPARE(link->ColorNormal(), clBlue);
    QCOMPARE(link->ColorMoveOver(), clRed);
    QCOMPARE(link->ColorClick(), clRed);

    // Every text fits in the dialog in the fonts that stand in for the design's.
    for (TControl* control : std::initializer_list<TControl*>{credit, link, About_Form->Label2})
        QVERIFY2(QRect(0, 0, 184, 160).contains(control->bounds()), qPrintable(control->Name()));

    TBitBtn* ok = About_Form->BitBtn1;
    QCOMPARE(ok->Caption(), QStringLiteral("OK"));
    QCOMPARE(ok->Kind(), TBitBtnKind::bkOK);
    // As the default button it takes Enter, which the test of the ways of closing relies on.
    QVERIFY(ok->isDefault());
}

void AboutFormTest::showingCentresItAndTurnsTheLinkBlue()
{
    TURLLabel* link = About_Form->URLLabel1;
    // Sent as a bare event, so no release or move comes with it. The link must still be red
    // afterwards, which leaves showing the dialog as the cause of the blue seen below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), link->widget()->mapToGlobal(QPointF(2, 2)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link->widget(), &press);
    QCOMPARE(link->font().color, clRed);

    // The values are gathered while the dialog is up and compared after it has closed. A
    // comparison failing inside the lambda would return before Close() and leave the dialog open.
    TColor shownColour = 0;
    QWidget* focused = nullptr;
    QPoint centre;
    showAndThen([&] {
        shownColour = link->font().color;
        // The window's own focus: the offscreen platform activates no
        // utility window, the real-window scenario checks the keys reach it.
        focused = About_Form->widget()->focusWidget();
        centre = About_Form->widget()->geometry().center();
        About_Form->Close();
    });
    QCOMPARE(shownColour, clBlue);
    QCOMPARE(focused, About_Form->BitBtn1->widget());
    const QPoint mainCentre = Form1->widget()->frameGeometry().center();
    // The dialog is measured without its window frame and the main window with it, so the centres
    // may differ. The allowed distance, horizontal plus vertical, is one frame width plus one
    // frame height.
    QVERIFY2((centre - mainCentre).manhattanLength() <= kFrameWidth + kFrameHeight,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void AboutFormTest::everyWayOfClosingEndsTheModalLoop_data()
{
    // The number picks the action in the switch of the test; 3 has no case of its own and falls to
    // the default.
    QTest::addColumn<int>("way");
    QTest::addColumn<TModalResult>("result");
    QTest::newRow("Esc") << 0 << TModalResult::mrCancel;
    QTest::newRow("Enter") << 1 << TModalResult::mrOk;
    QTest::newRow("OK clicked") << 2 << TModalResult::mrOk;
    QTest::newRow("close box") << 3 << TModalResult::mrCancel;
    QTest::newRow("Esc on the credit line") << 4 << TModalResult::mrCancel;
    QTest::newRow("Esc on the web link") << 5 << TModalResult::mrCancel;
}

void AboutFormTest::everyWayOfClosingEndsTheModalLoop()
{
    QFETCH(int, way);
    QFETCH(TModalResult, result);
    const TModalResult ended = showAndThen([way] {
        // Taken once the dialog is active, so the keys of rows 0 and 1 go to the control that has
        // the focus when it opens.
        QWidget* focused = QApplication::focusWidget();
        switch (way) {
        case 0:
            QTest::keyClick(focused, Qt::Key_Escape);
            break;
        case 1:
            QTest::keyClick(focused, Qt::Key_Return);
            break;
        case 2:
            QTest::mouseClick(About_Form->BitBtn1->widget(), Qt::LeftButton);
            break;
        case 4:
        case 5: {
            // The two labels have different classes, so one is cast to TControl to give both
            // branches of the conditional a common type.
            QWidget* link =
                (way == 4 ? static_cast<TControl*>(About_Form->DRLabel1) : About_Form->URLLabel1)->widget();
            // Moves the focus off the button first, because Esc has to close the dialog from a
            // label as well.
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, Qt::Key_Escape);
            break;
        }
        default:
            // Closing the widget goes through its close event, as the window's close box does, and
            // must count as Cancel.
            About_Form->widget()->close();
            break;
        }
    });
    QCOMPARE(ended, result);
    QVERIFY(!About_Form->widget()->isVisible());
}

void AboutFormTest::creditLineStartsAMailMessage()
{
    // The dialog is hidden at this point: QTest sends the click straight to the label's widget.
    QTest::mouseClick(About_Form->DRLabel1->widget(), Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].url, QUrl("mailto:ostran@example.org"));
    // The mail request has no owner window and asks for a maximized one, unlike the web link,
    // which passes the dialog and a normal window.
    QCOMPARE(m_opened[0].owner, nullptr);
    QCOMPARE(m_opened[0].show, ShowCommand::Maximized);
}

void AboutFormTest::webLinkOpensWithTheDialogAsOwner()
{
    QTest::mouseClick(About_Form->URLLabel1->widget(), Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].url, QUrl("http://example.org/software"));
    QCOMPARE(m_opened[0].owner, About_Form->widget());
    QCOMPARE(m_opened[0].show, ShowCommand::Normal);
}

void AboutFormTest::rereadKeepsComponentsAndHandlers()
{
    TURLLabel* link = About_Form->URLLabel1;
    // Counted before the reload, since the reread must fill the existing components and not add a
    // second set.
    const qsizetype count = About_Form->components().size();
    ReloadAllForms();
    QCOMPARE(About_Form->components().size(), count);
    QCOMPARE(About_Form->URLLabel1, link);
    // An earlier showing turned the link blue; the reread puts the design's red back.
    QCOMPARE(link->font().color, clRed);

    const TModalResult ended =
        showAndThen([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    QCOMPARE(ended, TModalResult::mrCancel);
    QTest::mouseClick(About_Form->DRLabel1->widget(), Qt::LeftButton);
    // One request for one click shows that the handler was neither lost nor connected twice by the
    // reread.
    QCOMPARE(m_opened.size(), 1);
}

int main(int argc, char* argv[])
{
    // Written out because a TApplication is needed besides Qt's own. The objects are destroyed in
    // reverse order, so the test goes first and QApplication last.
    QApplication qtApplication(argc, argv);
    TApplication application;
    AboutFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AboutFormTest.moc"
