// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace quilmo::platform {

// A picture set: PNG pictures of one drawing one after the other, as a
// module built without Qt Svg carries each SVG picture (rendered on the
// build host at every size and scale it is drawn at; the first is the
// drawing's own size at 100 %). Qt's readers would see only the first.
// Empty when the bytes are not two or more whole PNG pictures.
QList<QImage> picturesOfSet(const QByteArray& data);

} // namespace quilmo::platform
