#include "foundation/text_files.h"

#include "foundation/text_conversion.h"
#include "platform/os/files.h"
#include "platform/rtl/streams.h"

#include <QByteArray>

#include <new>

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
    } catch (const std::bad_alloc&) {
        // Not a file that could not be read: the caller's work fails for lack of memory.
        throw;
    } catch (...) {
        return false;
    }
}

namespace {

bool ZapiszTekst(const QString& text, const QString& fileName, bool naDysk, QString* powod = nullptr)
{
    try {
        // Encoded first, so that a text that cannot be encoded leaves the file alone.
        // The old file is replaced only by a complete new one; a file in use is left alone.
        if (OsSaveFile(fileName, PolskiAnsi(text), true, nullptr, 0666, naDysk))
            return true;
        if (powod)
            *powod = OsErrorText(OsLastError());
        return false;
    } catch (...) {
        return false;
    }
}

} // namespace

bool ZapiszTekstDoPliku(const QString& text, const QString& fileName)
{
    return ZapiszTekst(text, fileName, true);
}

bool ZapiszTekstDoPlikuRoboczego(const QString& text, const QString& fileName, QString* powod)
{
    return ZapiszTekst(text, fileName, false, powod);
}
