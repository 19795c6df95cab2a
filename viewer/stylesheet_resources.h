#pragma once
// The built-in stylesheets: zlib-packed RCDATA resources SZABLON529 and SZABLON599,
// each holding a 4-byte length followed by the UTF-8 text of an XSLT stylesheet.
#include <QByteArray>
#include <QString>

class TStream;

// Tresc := the stylesheet text of the RCDATA resource Nazwa (name case does not
// matter). The bytes come out decoded from Windows-1250, so writing the text back
// with that code page gives the packed bytes unchanged. Returns True whenever it
// returns; a missing resource raises EResNotFound, damaged data (also a text whose
// size differs from its length field) EDecompressionError.
bool RozpakujPlikZRes(const QString& Nazwa, QString& Tresc);

// The unpacking step on an inflated stream: the 4-byte length, then 1024-byte blocks
// until a read comes back short (the last one may bring 0 bytes); a text whose size
// is not that length raises EDecompressionError.
QByteArray CzytajTrescSzablonu(TStream& Strumien);
