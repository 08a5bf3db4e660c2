// SPDX-License-Identifier: GPL-3.0-or-later
#include "URLLabel.h"
#include "Application.h"
#include "LabelTestForm.h"
#include "LinkOpener.h"
#include "RegisterControls.h"
#include "StandardClasses.h"

#include <QTest>

#include <memory>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// The name must be one that colorFromName knows, since its result is dereferenced at once.
TColor named(const char* colorName)
{
    return *colorFromName(QString::fromLatin1(colorName));
}

// 80 by 20 at (10, 10), a colour of its own for each state.
const QByteArray kLink =
    "    Left = 10\n    Top = 10\n    AutoSize = False\n    Width = 80\n    Height = 20\n"
    "    Caption = 'Visit us'\n    URL = 'example.org/software'\n"
    "    ColorNormal = clGreen\n    ColorMoveOver = clRed\n    ColorClick = clNavy\n";

// sendEvent delivers the event before it returns, so a test can check colours and requests right
// after the call without running an event loop. It does not take ownership, so the event can live
// on the stack.
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint position)
{
    // Qt reports the buttons still down after the event: a press includes its own button, a
    // release no longer does.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Plays steps such as "enter", "leave", "press", "press right",
// "release 80 20", "release right -5 5", "drag 100 5" (a move with the
// button held), "double" (a double click).
void play(QWidget* widget, const QStringList& steps)
{
    for (const QString& step : steps) {
        // "release right -5 5" gives the action release, then the right button, and leaves two
        // words for the point (-5, 5). The button word has to go first, or three words would
        // remain and the point would be ignored.
        QStringList words = step.split(u' ');
        const QString action = words.takeFirst();
        Qt::MouseButton button = Qt::LeftButton;
        if (!words.isEmpty() && words.first() == u"right") {
            button = Qt::RightButton;
            words.removeFirst();
        }
        // Without coordinates a step happens at (5, 5), which lies inside the 80 by 20 label.
        const QPoint at = words.size() == 2 ? QPoint(words[0].toInt(), words[1].toInt()) : QPoint(5, 5);
        if (action == u"enter") {
            QEnterEvent event(at, widget->mapToGlobal(at), widget->mapToGlobal(at));
            QCoreApplication::sendEvent(widget, &event);
        } else if (action == u"leave") {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &event);
        } else if (action == u"press") {
            sendMouse(widget, QEvent::MouseButtonPress, button, at);
        } else if (action == u"drag") {
            // A move has no button that caused it, so the button goes only into the held ones,
            // where a drag is told from a plain move.
            QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, button,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &event);
        } else if (action == u"release") {
            sendMouse(widget, QEvent::MouseButtonRelease, button, at);
        } else if (action == u"double") {
            // What a double click brings: the second press comes twice, as
            // a press and as the double click.
            sendMouse(widget, QEvent::MouseButtonPress, button, at);
            sendMouse(widget, QEvent::MouseButtonRelease, button, at);
            sendMouse(widget, QEvent::MouseButtonPress, button, at);
            // Of the five events two are releases, and the double click row expects two openings:
            // one for each release, none for the extra press.
            sendMouse(widget, QEvent::MouseButtonDblClick, button, at);
            sendMouse(widget, QEvent::MouseButtonRelease, button, at);
        } else {
            // Stops the whole run, so a misspelled step cannot pass as one that does nothing.
            qFatal("unknown step %s", qPrintable(step));
        }
    }
}

} // namespace

// Drives the label with made-up mouse events and checks its font colour and the links it asks to
// open. The opener installed by initTestCase puts each request into m_opened instead of handing it
// to the desktop, and init empties that list before every test function and every data row, so
// counts start at zero each time.
class URLLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_opened.clear(); }
    // The installed opener holds a pointer to this object, so it is taken out before the object
    // goes away.
    void cleanupTestCase() { setLinkOpener({}); }

    void constructedAsABlueUnderlinedLink();
    void pointerAndButtonsSetColourAndOpen_data();
    void pointerAndButtonsSetColourAndOpen();
    void opensAsTheWindowThatHoldsIt();
    void emptyUrlOpensTheCaption();
    void colourWritesWaitForTheNextEvent();
    void theDesignsColoursAreDrawnOnTheLightTheme();
    void onlyWebAndMailAddressesReachTheDesktop_data();
    void onlyWebAndMailAddressesReachTheDesktop();

private:
    // Lives as long as the test object, and so longer than the windows, which are local to the
    // test functions.
    std::unique_ptr<TApplication> m_application;
    QList<LinkRequest> m_opened;
};

void URLLabelTest::initTestCase()
{
    m_application = std::make_unique<TApplication>();
    // Has to come before the first LabelTestForm, whose design gives the label's class only as
    // text.
    registerStandardClasses();
    registerControls();
    // The request is copied into the list, so tests can read it after the opener has returned.
    setLinkOpener([this](const LinkRequest& request) { m_opened.append(request); });
}

void URLLabelTest::constructedAsABlueUnderlinedLink()
{
    TURLLabel label(nullptr);
    QCOMPARE(label.font().color, clBlue);
    QCOMPARE(label.font().style, QStringList{"fsUnderline"});
    QCOMPARE(label.ColorNormal(), clBlue);
    QCOMPARE(label.ColorMoveOver(), clRed);
    QCOMPARE(label.ColorClick(), clRed);
    QCOMPARE(label.Caption(), QStringLiteral("Click me!"));
    QCOMPARE(label.URL(), QStringLiteral("example.org/software"));

    // Placed in a window, it keeps its own font rather than the window's.
    TForm window(nullptr);
    TFont windowFont;
    // Differs from clBlue, so a label that took over the window's font would fail the next colour
    // check.
    windowFont.color = clWindowText;
    window.setFont(windowFont);
    label.setParentControl(&window);
    QCOMPARE(label.font().color, clBlue);
    QVERIFY(label.widget()->font().underline());
    // Locals are destroyed in reverse order, the window before the label, so the label is detached
    // while both still exist.
    label.setParentControl(nullptr);
}

void URLLabelTest::pointerAndButtonsSetColourAndOpen_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("colour");
    QTest::addColumn<int>("opened");
    auto row = [](const char* name, const char* steps, const char* colour, int opened) {
        // The commas separate steps and the blanks are left for play: "enter,press,drag 100 5"
        // becomes three steps, the last a move to (100, 5).
        QTest::newRow(name) << QString::fromLatin1(steps).split(u',') << QByteArray(colour) << opened;
    };
    row("pointer enters", "enter", "clRed", 0);
    row("pointer leaves", "enter,leave", "clGreen", 0);
    row("press", "enter,press", "clNavy", 0);
    row("press, pointer leaves", "enter,press,leave", "clGreen", 0);
    // Leaving does not forget the press: coming back shows ColorClick, not the ColorMoveOver that
    // a pointer without a press gets.
    row("press, leave, come back", "enter,press,leave,enter", "clNavy", 0);
    row("press, leave, come back, release", "enter,press,leave,enter,release", "clRed", 1);
    row("press, leave, release outside", "enter,press,leave,release -5 5", "clGreen", 0);
    // With the button held, only the moves tell that the pointer crossed.
    row("press, drag out", "enter,press,drag 100 5", "clGreen", 0);
    row("press, drag out and back", "enter,press,drag 100 5,drag 5 5", "clNavy", 0);
    row("press, drag out and back, release", "enter,press,drag 100 5,drag 5 5,release", "clRed", 1);
    // Both edges count as inside, from 0 to 80 across and 0 to 20 down, so (80, 20) still opens,
    // although the last pixel is at (79, 19). The next three rows step one past the right, bottom
    // and left edges.
    row("release on the far corner", "press,release 80 20", "clRed", 1);
    row("release one past the right edge", "press,release 81 5", "clGreen", 0);
    row("release one past the bottom edge", "press,release 5 21", "clGreen", 0);
    row("release one before the left edge", "press,release -1 5", "clGreen", 0);
    row("release without a press", "enter,release", "clRed", 0);
    // The right button opens the link just as the left one does.
    row("right button", "enter,press right,release right", "clRed", 1);
    row("right release away is not the label's", "enter,press right,leave,release right 100 5", "clGreen", 0);
    // The release at (100, 5) neither opens the link nor clears the press. The later left release
    // at (5, 5) therefore opens it once, where the same steps without an earlier press open
    // nothing.
    row("the press still counts at the next release over it",
        "enter,press right,leave,release right 100 5,enter,release", "clRed", 1);
    row("double click opens twice", "enter,double", "clRed", 2);
}

void URLLabelTest::pointerAndButtonsSetColourAndOpen()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, colour);
    QFETCH(int, opened);
    // Each row gets a new window, so no press or colour carries over from the row before.
    LabelTestForm window("TURLLabel", kLink);
    auto* label = window.label<TURLLabel>();
    play(label->widget(), steps);
    QCOMPARE(label->font().color, named(colour.constData()));
    QCOMPARE(m_opened.size(), opened);
}

void URLLabelTest::opensAsTheWindowThatHoldsIt()
{
    LabelTestForm window("TURLLabel", kLink);
    play(window.label<TURLLabel>()->widget(), {"press", "release"});
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].url, QUrl("http://example.org/software"));
    // The owner is the form's widget, not the label's own.
    QCOMPARE(m_opened[0].owner, window.form()->widget());
    QCOMPARE(m_opened[0].show, ShowCommand::Normal);
}

void URLLabelTest::emptyUrlOpensTheCaption()
{
    // Built without kLink, so the label keeps its built-in colours; the clRed expected at the end
    // is the default ColorMoveOver.
    LabelTestForm window("TURLLabel", "    Caption = 'www.example.org'\n    URL = ''\n");
    auto* label = window.label<TURLLabel>();
    play(label->widget(), {"press", "release"});
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].url, QUrl("http://www.example.org"));

    // A caption that is no address goes nowhere, and the label goes on.
    label->setCaption(QStringLiteral("Click me!"));
    play(label->widget(), {"press", "release"});
    // Still the one request from the first click, as init empties the list only between test
    // functions.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(label->font().color, clRed);
}

void URLLabelTest::colourWritesWaitForTheNextEvent()
{
    // The font colour line comes after ColorNormal = clGreen, and purple is what the label starts
    // with: ColorNormal is not applied on loading.
    LabelTestForm window("TURLLabel", kLink + "    Font.Color = clPurple\n");
    auto* label = window.label<TURLLabel>();
    QCOMPARE(label->font().color, named("clPurple"));
    label->setColorNormal(named("clTeal"));
    QCOMPARE(label->font().color, named("clPurple"));
    // Entering turns the label to ColorMoveOver, and leaving then applies ColorNormal, which by
    // now is clTeal.
    play(label->widget(), {"enter", "leave"});
    QCOMPARE(label->font().color, named("clTeal"));
}

void URLLabelTest::theDesignsColoursAreDrawnOnTheLightTheme()
{
    // Red on the light face contrasts less than 4.5:1, yet it is what the
    // design chose for the face it was made for: drawn as it is, not darkened.
    LabelTestForm window("TURLLabel", kLink);
    auto* label = window.label<TURLLabel>();
    play(label->widget(), {QStringLiteral("enter")});
    const QImage image = label->widget()->grab().toImage();
    // One pixel of pure red is enough. Smoothed glyph edges blend with the background, so only
    // pixels fully covered by the text have the exact colour.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(255, 0, 0);
    }
    QVERIFY(red);
}

void URLLabelTest::onlyWebAndMailAddressesReachTheDesktop_data()
{
    QTest::addColumn<QString>("address");
    // An empty text means that the address must be refused.
    QTest::addColumn<QString>("opened");
    QTest::newRow("web address") << "http://example.org/software"
                                 << "http://example.org/software";
    // The scheme is matched in any case and comes out in lower case.
    QTest::newRow("secure web address") << "HTTPS://example.com/a?b=c"
                                        << "https://example.com/a?b=c";
    QTest::newRow("no scheme is the web") << "example.org/software"
                                          << "http://example.org/software";
    // By syntax alone "localhost:" could be a scheme; here it has to be taken for a host with a
    // port.
    QTest::newRow("host and port") << "localhost:8080/x"
                                   << "http://localhost:8080/x";
    QTest::newRow("mail") << "mailto:ostran@example.org"
                          << "mailto:ostran@example.org";
    // These four fields pass, whatever their case, with their escapes untouched: a decoded %26
    // would become & and split the body into two fields.
    QTest::newRow("mail with the message's fields")
        << "mailto:a@b.c?subject=Hi%20there&CC=d@e.f&body=x%26y&bcc=g@h.i"
        << "mailto:a@b.c?subject=Hi%20there&CC=d@e.f&body=x%26y&bcc=g@h.i";
    // When no field is left, the question mark goes too.
    QTest::newRow("mail asking to attach a file") << "mailto:a@b.c?attach=/etc/shadow"
                                                  << "mailto:a@b.c";
    // Field names are compared after decoding, so %61ttachment counts as attachment and is
    // dropped, as are Attach, to and the fragment. Subject and body stay in their order.
    QTest::newRow("mail with other fields among the message's")
        << "mailto:a@b.c?Attach=/etc/shadow&subject=s&%61ttachment=x&to=j@k.l&body=b#part"
        << "mailto:a@b.c?subject=s&body=b";
    QTest::newRow("a file") << "file:///etc/passwd" << QString();
    // Text without a scheme is not always taken for a web address: a leading slash or, two rows
    // on, blanks rule it out.
    QTest::newRow("a path") << "/usr/bin/xterm" << QString();
    QTest::newRow("a Windows path") << "C:\\Windows\\notepad.exe" << QString();
    QTest::newRow("a program with arguments") << "xterm -e sh" << QString();
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("another scheme") << "ftp://example.com" << QString();
    QTest::newRow("web without a host") << "http://" << QString();
    QTest::newRow("mail without an address") << "mailto:" << QString();
    QTest::newRow("nothing") << "" << QString();
}

void URLLabelTest::onlyWebAndMailAddressesReachTheDesktop()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    // Called directly, without a label or an owner window; the request still arrives at the opener
    // installed by initTestCase.
    openLink(address, nullptr, ShowCommand::Normal);
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
    } else {
        QCOMPARE(m_opened.size(), 1);
        // Fully encoded, so that %20 is compared as it is sent; QUrl's default text form would
        // show it as a blank.
        QCOMPARE(m_opened[0].url.toString(QUrl::FullyEncoded), opened);
    }
}

// QTEST_MAIN creates Qt's application object before any slot runs, so it is there before
// TApplication and the widgets. The moc output is included last because it needs the class
// declared above.
QTEST_MAIN(URLLabelTest)
#include "URLLabelTest.moc"
