// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: renders the program's SVG pictures into PNG pictures, so every
// picture of every size comes from the one drawing.
//   quilmo-render-icon ICON.svg OUTPUT_PREFIX SIZE...
//       writes OUTPUT_PREFIX-SIZE.png for each size (the icon theme's pictures);
//   quilmo-render-icon --ico ICON.svg OUTPUT.ico SIZE...
//       writes one Windows icon holding a PNG picture of each size;
//   quilmo-render-icon --set PICTURE.svg OUTPUT SIZE...
//       writes the picture set a module carries in place of the SVG where Qt
//       Svg is missing (Windows): the PNG pictures one after the other, first
//       the drawing's own size at 100 %, 125 %, 150 % and 200 % (the scales a
//       window is drawn at), then each size given, at 100 %.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

QImage rendered(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <typename T> void appendLittleEndian(QByteArray& bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The ICO layout: a header, one directory entry per picture, the pictures.
QByteArray icon(const QList<QImage>& images)
{
    QList<QByteArray> pictures;
    for (const QImage& image : images)
        pictures.append(png(image));
    QByteArray bytes;
    appendLittleEndian<quint16>(bytes, 0);
    appendLittleEndian<quint16>(bytes, 1); // an icon, not a cursor
    appendLittleEndian<quint16>(bytes, static_cast<quint16>(pictures.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const int size = images[i].width();
        bytes.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        bytes.append(char(size >= 256 ? 0 : size));
        bytes.append(char(0)); // no palette
        bytes.append(char(0));
        appendLittleEndian<quint16>(bytes, 1);  // planes
        appendLittleEndian<quint16>(bytes, 32); // bits a pixel
        appendLittleEndian<quint32>(bytes, static_cast<quint32>(pictures[i].size()));
        appendLittleEndian<quint32>(bytes, offset);
        offset += static_cast<quint32>(pictures[i].size());
    }
    for (const QByteArray& picture : pictures)
        bytes.append(picture);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 && argv[1][0] == '-' ? QByteArray(argv[1]) : QByteArray();
    const int first = mode.isEmpty() ? 1 : 2;
    if (argc < first + 3 || (!mode.isEmpty() && mode != "--ico" && mode != "--set")) {
        std::fprintf(stderr, "usage: %s [--ico|--set] ICON.svg OUTPUT SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[first]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[first]);
        return 1;
    }
    QList<int> sizes;
    if (mode == "--set") {
        for (const double scale : {1.0, 1.25, 1.5, 2.0})
            sizes.append(static_cast<int>(std::lround(renderer.defaultSize().width() * scale)));
    }
    for (int i = first + 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        if (!sizes.contains(size) || mode != "--set")
            sizes.append(size);
    }
    const QString output = QString::fromLocal8Bit(argv[first + 1]);
    QList<QImage> images;
    for (const int size : sizes)
        images.append(rendered(renderer, size));
    bool written = true;
    if (mode == "--ico") {
        written = writeFile(output, icon(images));
    } else if (mode == "--set") {
        QByteArray set;
        for (const QImage& image : images)
            set.append(png(image));
        written = writeFile(output, set);
    } else {
        for (const QImage& image : images) {
            const QString path = output + u'-' + QString::number(image.width()) + QStringLiteral(".png");
            written = written && writeFile(path, png(image));
        }
    }
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(output));
        return 1;
    }
    return 0;
}
