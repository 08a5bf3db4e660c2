// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilmo::platform {

// A design as a tree of nodes, properties and values. The tree holds its values directly: Qt 6's QList
// accepts a type that is completed further down, so the recursion needs no pointers.
struct DesignProperty;

struct DesignItem
{
    QList<DesignProperty> properties;
    int line = 0;
};

struct DesignValue
{
    enum class Kind { Integer, Float, String, Identifier, Set, List, Collection, Binary };

    Kind kind = Kind::Identifier;
    qint64 integer = 0;      // Integer
    QString text;            // String, Identifier, Float (as written, so no rounding creeps in)
    QStringList setMembers;  // Set
    QList<DesignValue> list; // List
    QList<DesignItem> items; // Collection
    QByteArray binary;       // Binary
    int line = 0;

    // The value as it would be written in a design, cut short when long, so an
    // error message can quote it without flooding the error box.
    QString toDisplayString() const;
};

struct DesignProperty
{
    QString name; // as written, e.g. "Font.Name"
    DesignValue value;
    int line = 0;
};

struct DesignNode
{
    enum Flag { Inherited = 1, ChildPos = 2, Inline = 4 };

    int flags = 0;
    int childPos = 0;
    QString name;
    QString className;
    QList<DesignProperty> properties; // in file order: order is behaviour
    QList<DesignNode> children;       // in file order
    int line = 0;
};

} // namespace quilmo::platform
