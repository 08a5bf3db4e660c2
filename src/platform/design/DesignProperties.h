// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignTree.h"

class QObject;

namespace quilmo::platform {

// Assigns a design's value to the component's Q_PROPERTY of the same name.
// Names compare case-blind, and a design's dotted name matches the property
// named without its dots ("Constraints.MinWidth" sets ConstraintsMinWidth).
// The value is taken as the property's type: a whole number, a Boolean, a
// string, a string list, a Q_ENUM's value named by its key or a Q_FLAG's
// set of keys (keys compare case-blind), and, for a property whose name
// says Color, a colour name or number. A name listed in a class's
// "IgnoredDesignProperties" class information (commas between names) is
// taken and dropped. Returns false when the component has no such property;
// throws the invalid-value error for a value it can't take.
bool writeDesignProperty(QObject* component, const DesignProperty& property);

} // namespace quilmo::platform
