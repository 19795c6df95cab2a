#include "foundation/text_files.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/streams.h"

#include <QByteArray>

#include <algorithm>

bool WczytajTekstZPliku(QString& text, const QString& fileName)
{
    try {
        TMemoryStream bytes;
        {
            TFileStream file(fileName, fmOpenRead | fmShareExclusive);
            bytes.LoadFromStream(file);
        }
        text = PolskiAnsiToUnicode(bytes.Bytes());
        return true;
    } catch (...) {
        return false;
    }
}

bool ZapiszTekstDoPliku(const QString& text, const QString& fileName)
{
    try {
        // Encoded first, so that a text that cannot be encoded leaves the file alone.
        const QByteArray bytes = PolskiAnsi(text);
        TFileStream file(fileName, fmCreate | fmShareExclusive);
        constexpr qsizetype kBlock = 0x40000000;
        for (qsizetype done = 0; done < bytes.size();) {
            const qsizetype n = std::min(bytes.size() - done, kBlock);
            file.WriteBuffer(bytes.constData() + done, static_cast<int32_t>(n));
            done += n;
        }
        return true;
    } catch (...) {
        return false;
    }
}
