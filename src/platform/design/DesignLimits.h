// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRect>
#include <QtGlobal>

// Bounds on what a design may ask for. Designs come from language modules
// anyone can hand the program, and a few numbers in one could otherwise ask
// for gigabytes: a window's pixels, a list of large pictures.
namespace quilmo::platform {

// No screen shows more than this in either direction; a window or control
// larger than it is made this large.
inline constexpr int kMaxExtent = 16384;
// Pictures in an image list are shown on buttons and menus.
inline constexpr int kMaxListPictureExtent = 256;
// The pixels one design's pictures may take, all together.
inline constexpr qint64 kPictureBudgetBytes = qint64(256) << 20;

// The rectangle with its corner within +-kMaxExtent and its sizes within
// 0..kMaxExtent. Taking 64-bit numbers, it is built without overflow from
// any value a design can give.
QRect boundedRect(qint64 left, qint64 top, qint64 width, qint64 height);
QRect boundedRect(const QRect& rect);
int boundedExtent(qint64 extent);

// While one exists, the pictures made from a design are counted against
// kPictureBudgetBytes; the picture that would pass it is an invalid value,
// so the reader reports it as for any bad property.
class PictureBudget
{
public:
    PictureBudget();
    ~PictureBudget();
    PictureBudget(const PictureBudget&) = delete;
    PictureBudget& operator=(const PictureBudget&) = delete;

    // Counts a picture of that size (4 bytes a pixel) against the budget
    // being read, if any.
    static void charge(QSize pixels);
    // The same for a picture file, by the size its header gives.
    static void chargePicture(const QByteArray& data);

private:
    qint64 m_spent = 0;
    PictureBudget* m_outer;
};

} // namespace quilmo::platform
