#pragma once
// Private to platform/xml: the look at a document's bytes that comes before the library
// parses them. The library checks an element's attributes for duplicates pair by pair,
// in time by the square of their number (200 000 attributes take minutes), before any
// handler of ours is called; so an element with too many is found here first.
#include <QByteArray>
#include <QString>

namespace xmlguards {

// Far above the few dozen attributes of any element of the messages' schemas.
constexpr int MaxAttributesPerElement = 10000;

struct AttributeCountRefusal {
    QString Reason;    // empty: the document may be parsed
    int Line = 0;      // where the element starts
    int LinePos = 0;
};

// Counts the attributes of every start tag in the code units the library reads the
// bytes in: bytes for UTF-8 and the encodings in which a byte below 0x80 always stands
// for itself (US-ASCII, ISO-8859-n, windows-125n), 16-bit units for UTF-16. A document
// declared or found to be in any other encoding cannot be counted this way and is
// refused too. The count errs only upwards: a '<' inside a comment or a CDATA section
// starts a tag for it, so an element is never let through with more attributes.
AttributeCountRefusal CheckAttributeCounts(const QByteArray& bytes, int limit = MaxAttributesPerElement);

} // namespace xmlguards
