// The station's emblem as pictures of given sizes and as a Windows icon file; also signin-demo's
// icon, the emblem with the demo's mark.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

class EmblemIcon
{
public:
    // The sizes a Windows program icon holds, from the taskbar's small one to Explorer's largest.
    static QList<int> windowsSizes();

    // The emblem on a transparent square of size pixels.
    static QImage image(int size);

    // The emblem with the demo's mark at its lower right: an amber disc with a white triangle
    // ("play", as the demo plays the card readers), so that signin-demo's icon differs from the
    // board's at every size.
    static QImage demoImage(int size);

    // An .ico file with one PNG-compressed picture per size (read by Windows Vista and later,
    // and by windres): the emblem's, or with demo the demo's.
    static QByteArray ico(const QList<int>& sizes, bool demo = false);
};
