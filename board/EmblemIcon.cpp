// The station's emblem as pictures of given sizes and as a Windows icon file; also signin-demo's
// icon, the emblem with the demo's mark.
#include "board/EmblemIcon.h"

#include "board/LogoImage.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

namespace {

void appendLe16(QByteArray* out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out->append(bytes, 2);
}

void appendLe32(QByteArray* out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

} // namespace

QList<int> EmblemIcon::windowsSizes()
{
    return { 16, 24, 32, 48, 64, 128, 256 };
}

QImage EmblemIcon::image(int size)
{
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    LogoImage::paintEmblem(&painter, QRectF(0, 0, size, size));
    painter.end();
    return picture;
}

QImage EmblemIcon::demoImage(int size)
{
    QImage picture = image(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc covers the ring's lower right quarter, a white rim keeps it apart from the ring.
    const qreal d = size * 0.56;
    const QRectF disc(size - d, size - d, d, d);
    painter.setPen(QPen(Qt::white, qMax(1.0, size * 0.05)));
    painter.setBrush(QColor(0xE0, 0x8A, 0x00));
    painter.drawEllipse(disc.adjusted(size * 0.025, size * 0.025, -size * 0.025, -size * 0.025));
    const QPointF c = disc.center();
    const qreal t = d * 0.22;
    const QPointF triangle[] = { QPointF(c.x() - t * 0.75, c.y() - t),
        QPointF(c.x() - t * 0.75, c.y() + t), QPointF(c.x() + t * 1.1, c.y()) };
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(triangle, 3);
    painter.end();
    return picture;
}

QByteArray EmblemIcon::ico(const QList<int>& sizes, bool demo)
{
    QList<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        (demo ? demoImage(size) : image(size)).save(&buffer, "PNG");
        pngs.append(png);
    }
    // ICONDIR, one ICONDIRENTRY per picture, then the pictures.
    QByteArray out;
    appendLe16(&out, 0);
    appendLe16(&out, 1); // an icon, not a cursor
    appendLe16(&out, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        const int size = sizes.at(i);
        out.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0)); // no palette
        out.append(char(0));
        appendLe16(&out, 1); // colour planes
        appendLe16(&out, 32); // bits per pixel
        appendLe32(&out, quint32(pngs.at(i).size()));
        appendLe32(&out, offset);
        offset += quint32(pngs.at(i).size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);
    return out;
}
