// SPDX-License-Identifier: GPL-3.0-or-later
#include "texty.h"
#include "StringTable.h"

#include <QTest>

using namespace quilmo;

class TextyTest : public QObject
{
    Q_OBJECT

private slots:
    void programMessagesReadExactly_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("delete question, space before ?")
            << 65232 << "Are you sure you want to delete this pair ?";
        QTest::newRow("confirm caption") << 65233 << "Confirm";
        QTest::newRow("error caption") << 65234 << "Error";
        QTest::newRow("nothing to add, space before !") << 65235 << "There is nothing to add !";
        QTest::newRow("enter text") << 65236 << "Enter text to convert";
        QTest::newRow("no text entered") << 65237 << "Error: No text entered";
        QTest::newRow("no text to convert") << 65238 << "There is no text to be converted!";
        QTest::newRow("working") << 65239 << "Working...";
        QTest::newRow("work done") << 65240 << "Work done!";
        QTest::newRow("count format") << 65241 << "%s characters";
        QTest::newRow("ready") << 65242 << "Ready - enter text to convert";
        QTest::newRow("set default question, to to") << 65243 << "Press OK to to set default character list";
        QTest::newRow("list set, space before !") << 65244 << "List set to default !";
        QTest::newRow("information caption") << 65245 << "Information";
    }
    void programMessagesReadExactly()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(LoadMessage(static_cast<quint16>(id)), text);
    }

    void missingIdentifierIsEmpty()
    {
        // 65300 lies past the highest number read above, 65245, and 0 lies below them; both give
        // an empty string.
        QVERIFY(LoadMessage(65300).isEmpty());
        QVERIFY(LoadMessage(0).isEmpty());
    }

    void countFormatsAsDecimal()
    {
        // The placeholder is filled with text, so the caller turns the number into decimal digits
        // first.
        QCOMPARE(formatMessage(kMsgCharacters, QString::number(12)), QStringLiteral("12 characters"));
    }
};

QTEST_GUILESS_MAIN(TextyTest)
#include "textyTest.moc"
