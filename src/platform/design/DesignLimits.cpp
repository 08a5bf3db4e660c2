// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignLimits.h"

#include "DesignValues.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace quilmo::platform {

namespace {

// Clamps the positions and sizes a design gives, and counts picture memory against the innermost
// live PictureBudget, which g_current points to.
PictureBudget* g_current = nullptr;

} // namespace

int boundedExtent(qint64 extent)
{
    return static_cast<int>(std::clamp<qint64>(extent, 0, kMaxExtent));
}

QRect boundedRect(qint64 left, qint64 top, qint64 width, qint64 height)
{
    return QRect(static_cast<int>(std::clamp<qint64>(left, -kMaxExtent, kMaxExtent)),
                 static_cast<int>(std::clamp<qint64>(top, -kMaxExtent, kMaxExtent)), boundedExtent(width),
                 boundedExtent(height));
}

QRect boundedRect(const QRect& rect)
{
    return boundedRect(rect.x(), rect.y(), rect.width(), rect.height());
}

// Budgets nest like a stack through m_outer, so they must be destroyed in the reverse order of
// creation. Pictures charged to an inner one don't count against the outer.
PictureBudget::PictureBudget() : m_outer(g_current)
{
    g_current = this;
}

PictureBudget::~PictureBudget()
{
    g_current = m_outer;
}

void PictureBudget::charge(QSize pixels)
{
    if (g_current == nullptr || pixels.isEmpty())
        return;
    // Widening before the multiplication avoids int overflow. An 8192 by 8192 picture takes
    // 268435456 bytes, exactly the whole budget, and passes; one pixel more throws.
    g_current->m_spent += qint64(pixels.width()) * pixels.height() * 4;
    if (g_current->m_spent > kPictureBudgetBytes)
        throwInvalidPropertyValue();
}

void PictureBudget::chargePicture(const QByteArray& data)
{
    if (g_current == nullptr)
        return;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    // Asks the reader for the size alone, so the charge is made before the pixels are decoded
    // here.
    charge(QImageReader(&buffer).size());
}

} // namespace quilmo::platform
