// SPDX-License-Identifier: GPL-3.0-or-later
// Design values written to Q_PROPERTYs by name: the one path every plain
// design property takes.

#include "DesignProperties.h"
#include "Colors.h"
#include "Exception.h"

#include <QObject>
#include <QTest>

using namespace quilmo::platform;

// Writes design values to the properties of a small QObject through writeDesignProperty and checks
// what arrives. Sample holds one property for each kind of target, and value() and strings() build
// the DesignValue to store. A write that fits returns true and is read back from the member. A
// value the property cannot hold must throw Exception, while a name the object lacks only returns
// false. Declaring the metatype lets QTest carry a DesignValue through a data table.
Q_DECLARE_METATYPE(quilmo::platform::DesignValue)

class Sample : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("IgnoredDesignProperties", "OldCreateOrder")
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(int ConstraintsMinWidth MEMBER minWidth)
    Q_PROPERTY(bool Flag MEMBER flag)
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(QStringList ItemsStrings MEMBER items)
    Q_PROPERTY(int HiColor MEMBER color)
    Q_PROPERTY(quint8 Deep MEMBER deep)
    Q_PROPERTY(Shape Kind MEMBER shape)
    Q_PROPERTY(Sides Edges READ edges WRITE setEdges)

public:
    enum class Shape { bsBox, bsFrame };
    // Registers the keys with the meta-object, which is what makes a lookup by key text possible.
    Q_ENUM(Shape)
    enum Side { akLeft = 1, akTop = 2, akRight = 4 };
    Q_DECLARE_FLAGS(Sides, Side)
    Q_FLAG(Sides)

    int count = 0;
    int minWidth = 0;
    bool flag = false;
    QString caption;
    QStringList items;
    int color = 0;
    // One byte wide, so 255 is the largest value it takes and 256 must be refused, not wrapped to
    // 0.
    quint8 deep = 0;
    Shape shape = Shape::bsBox;
    Sides sides;
    Sides edges() const { return sides; }
    void setEdges(Sides edges) { sides = edges; }
};

namespace {

// Fills every payload field whatever the kind; callers pass {} for the text when the kind carries
// a number or set members instead.
DesignValue value(DesignValue::Kind kind, const QString& text, qint64 number = 0,
                  const QStringList& members = {})
{
    DesignValue v;
    v.kind = kind;
    v.text = text;
    v.integer = number;
    v.setMembers = members;
    return v;
}

// Wraps each text as a String value inside one List, the shape a string list property is given in.
DesignValue strings(const QStringList& texts)
{
    DesignValue v;
    v.kind = DesignValue::Kind::List;
    for (const QString& text : texts)
        v.list.append(value(DesignValue::Kind::String, text));
    return v;
}

} // namespace

class DesignPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void writesByTypeAndCaseBlindName()
    {
        Sample sample;
        using K = DesignValue::Kind;
        const auto write = [&](const char* name, const DesignValue& v) {
            return writeDesignProperty(&sample, DesignProperty{QString::fromLatin1(name), v});
        };
        QVERIFY(write("count", value(K::Integer, {}, 12)));
        // The dot is dropped in matching: Constraints.MinWidth reaches ConstraintsMinWidth, as
        // Items.Strings below reaches ItemsStrings.
        QVERIFY(write("Constraints.MinWidth", value(K::Integer, {}, 200)));
        QVERIFY(write("FLAG", value(K::Identifier, "True")));
        QVERIFY(write("Caption", value(K::String, "Tamborel")));
        QVERIFY(write("Items.Strings", strings({"a", "b"})));
        QVERIFY(write("HiColor", value(K::Identifier, "clRed")));
        QVERIFY(write("Deep", value(K::Integer, {}, 255)));
        // Enumeration keys match in any case too, so BSFRAME gives bsFrame.
        QVERIFY(write("Kind", value(K::Identifier, "BSFRAME")));
        // The members are combined by name: akLeft (1) and akRight (4) give 5, with akTop left
        // out.
        QVERIFY(write("Edges", value(K::Set, {}, 0, {"akLeft", "akRight"})));
        QCOMPARE(sample.count, 12);
        QCOMPARE(sample.minWidth, 200);
        QVERIFY(sample.flag);
        QCOMPARE(sample.caption, QStringLiteral("Tamborel"));
        QCOMPARE(sample.items, QStringList({"a", "b"}));
        QCOMPARE(sample.color, clRed);
        QCOMPARE(sample.deep, quint8(255));
        QCOMPARE(sample.shape, Sample::Shape::bsFrame);
        QCOMPARE(sample.sides, Sample::Sides(Sample::akLeft | Sample::akRight));

        // Ignored names are taken; unknown ones are left to the caller.
        QVERIFY(write("OldCreateOrder", value(K::Identifier, "False")));
        QVERIFY(!write("NoSuchProperty", value(K::Integer, {}, 1)));
    }

    void refusesWhatThePropertyCannotTake_data()
    {
        using K = DesignValue::Kind;
        QTest::addColumn<QString>("name");
        QTest::addColumn<DesignValue>("given");
        QTest::newRow("a string for a number") << "Count" << value(K::String, "12");
        // 2^40 is far beyond the int maximum of 2147483647; cut to its low 32 bits it would be
        // stored as 0.
        QTest::newRow("a number beyond int") << "Count" << value(K::Integer, {}, qint64(1) << 40);
        QTest::newRow("an unknown enumeration key") << "Kind" << value(K::Identifier, "bsCircle");
        // One known member does not save the set: akMiddle makes the whole write fail.
        QTest::newRow("an unknown set member") << "Edges" << value(K::Set, {}, 0, {"akLeft", "akMiddle"});
        QTest::newRow("an unknown colour name") << "HiColor" << value(K::Identifier, "clPlaid");
        QTest::newRow("a byte beyond 255") << "Deep" << value(K::Integer, {}, 256);
    }
    void refusesWhatThePropertyCannotTake()
    {
        QFETCH(QString, name);
        QFETCH(DesignValue, given);
        Sample sample;
        QVERIFY_THROWS_EXCEPTION(Exception, writeDesignProperty(&sample, DesignProperty{name, given}));
    }
};

// No application object is created, since the test works on plain QObjects and their meta-objects
// alone.
QTEST_APPLESS_MAIN(DesignPropertiesTest)
#include "DesignPropertiesTest.moc"
