#include "countedcolours.h"

#include "platform/colorpattern.h"

const QStringList &countedColourPatterns()
{
    static const QStringList patterns = {
        "014e93-0f0f0f", "024578-1f1f2f", "024888-0f0f0f", "035a03-0f0f0f", "037d01-0f0f0f", "050606-0f0f0f",
        "053e70-0f0f0f", "10315b-0f0f0f", "173d04-0f0f0f", "176203-0f0f0f", "1b1b1b-030303", "214666-15171e",
        "30200f-0f0f0f", "3b4c02-0f0f0f", "3c5832-0f0f0f", "3f6a15-0f0f0f", "3fe23e-3f2c3f", "405000-0f0f0f",
        "494c00-0f0f0f", "4c3312-0f0f0f", "553d1c-0f0f0f", "574901-0f0f0f", "584027-0f0f0f", "624200-0f0f0f",
        "706a63-0f0f0f", "8181fe-0f0f0f", "8898a9-0f0f0f", "9595fe-0f0f0f", "99782e-303030", "a0512c-0f0f0f",
        "a39279-0f0f0f", "a3a3a3-5c5c5c", "aeafac-0f0f0f", "b2b2fe-0f0f0f", "b3b3b3-4c4c4c", "b9670b-0f0f0f",
        "bb9768-0f0f0f", "bd8751-0f0f0f", "bfc0c0-3f3f3f", "c1e22d-0f0f0f", "c2f500-0f0f0f", "c61a08-5f3f3f",
        "c6a57b-0f0f0f", "cfd0cb-0f0f0f", "d00100-1f0f0f", "d1d1d0-2e2e2f", "d4ab76-0f0f0f", "d8cb1d-1f0f0f",
        "d90000-1f0f0f", "ddde00-0f0f0f", "dfc178-2d2d2d", "e0c256-0e150d", "e5553b-0f0f0f", "e59201-0f0f0f",
        "e5bd53-1a1509", "e8cf8c-0f0f0f", "ea816d-0f0f0f", "ef0101-0f0f0f", "f38025-0f0f0f", "f3e677-3d536d",
        "f3f3f3-0f0f0f", "f60000-1f0f0f", "f9f9f9-0f0f0f", "fafa2e-0f0f0f", "fc2d06-0f0f0f", "fdb316-353435",
        "fe6700-0f0f0f", "fed55a-0f0f0f", "ff8200-0f0f0f", "ffbb1f-0f0f0f", "ffd14b-00233c", "ffffff-030303",
    };
    return patterns;
}

const QVector<QRgb> &placeholderPalette()
{
    static const QVector<QRgb> palette = [] {
        QVector<ColorPattern> counted;
        for (const QString &text : countedColourPatterns())
            counted.append(ColorPattern::parse(text, kPlaceholderColourSimilarity));
        // Eight levels per channel: far enough apart that neighbouring colours stay distinct.
        static const int levels[] = {0x00, 0x24, 0x49, 0x6d, 0x92, 0xb6, 0xdb, 0xff};
        QVector<QRgb> colours;
        for (int r : levels) {
            for (int g : levels) {
                for (int b : levels) {
                    const QRgb colour = qRgb(r, g, b);
                    bool clear = true;
                    for (const ColorPattern &pattern : counted)
                        clear = clear && !pattern.matches(colour);
                    if (clear)
                        colours.append(colour);
                }
            }
        }
        return colours;
    }();
    return palette;
}
